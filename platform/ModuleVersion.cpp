#include "platform/ModuleVersion.h"

#include "platform/File.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace qm {

namespace {

// Bounds a hostile or broken file cannot pass.
constexpr std::uint64_t kMaxSections = 4096;
constexpr std::uint64_t kMaxNoteSection = 64 * 1024;

bool ReadAt(std::ifstream &file, std::uint64_t fileSize, std::uint64_t offset, void *data,
            std::uint64_t size) {
  if (offset > fileSize || size > fileSize - offset)
    return false;
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char *>(data), static_cast<std::streamsize>(size));
  return static_cast<std::uint64_t>(file.gcount()) == size;
}

std::uint64_t Align4(std::uint64_t value) {
  return (value + 3) & ~std::uint64_t{3};
}

// Looks for the version note among the notes of one section.
bool FindInNotes(const std::vector<unsigned char> &notes, ModuleVersion &version) {
  std::uint64_t at = 0;
  while (notes.size() - at >= sizeof(Elf64_Nhdr)) {
    Elf64_Nhdr header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    at += sizeof header;
    const std::uint64_t nameSize = Align4(header.n_namesz);
    const std::uint64_t descSize = Align4(header.n_descsz);
    if (nameSize > notes.size() - at || descSize > notes.size() - at - nameSize)
      return false;
    const unsigned char *name = notes.data() + at;
    const unsigned char *desc = name + nameSize;
    if (header.n_type == kModuleVersionNoteType && header.n_namesz == 4 &&
        std::memcmp(name, "QMR", 4) == 0 && header.n_descsz == 16) {
      std::memcpy(version.numbers.data(), desc, 16);
      version.found = true;
      return true;
    }
    at += nameSize + descSize;
  }
  return false;
}

} // namespace

ModuleVersion ReadModuleVersion(const CString &path) {
  ModuleVersion version;
  const std::filesystem::path native = NativePath(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec))
    return version;
  const std::uint64_t fileSize = std::filesystem::file_size(native, ec);
  if (ec)
    return version;
  std::ifstream file(native, std::ios::binary);
  Elf64_Ehdr header;
  if (!file || !ReadAt(file, fileSize, 0, &header, sizeof header))
    return version;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shnum > kMaxSections)
    return version;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(file, fileSize, header.e_shoff, sections.data(),
              sections.size() * sizeof(Elf64_Shdr)))
    return version;
  for (const Elf64_Shdr &section : sections) {
    if (section.sh_type != SHT_NOTE || section.sh_size > kMaxNoteSection)
      continue;
    std::vector<unsigned char> notes(section.sh_size);
    if (ReadAt(file, fileSize, section.sh_offset, notes.data(), notes.size()) &&
        FindInNotes(notes, version))
      return version;
  }
  return ModuleVersion();
}

CString ModuleVersionText(const ModuleVersion &version) {
  CString text;
  if (version.found)
    text.Format(u"%d.%d.%d.%d", static_cast<int>(version.numbers[0]),
                static_cast<int>(version.numbers[1]), static_cast<int>(version.numbers[2]),
                static_cast<int>(version.numbers[3]));
  return text;
}

} // namespace qm
