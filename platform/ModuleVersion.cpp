/*
 * Reads ELF files as plain data, to find a version note or to judge whether a file is a task
 * module. ReadModuleVersion and CheckTaskModuleFile both start with OpenElf, which checks the
 * header and loads the section table into an ElfFile. The first then hands note sections to
 * FindInNotes, the second has DefinesFunction search the dynamic symbols. Reads go through ReadAt,
 * which refuses a range outside the file size taken at opening. Counts and sizes come from the
 * file itself, so they meet a limit before a buffer of that size is allocated.
 */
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
constexpr std::uint64_t kMaxSymbolTable = 64 * 1024 * 1024;

bool ReadAt(std::ifstream &file, std::uint64_t fileSize, std::uint64_t offset, void *data,
            std::uint64_t size) {
  // Subtracting, instead of adding offset and size, cannot wrap. In a file of 100 bytes, offset 90
  // with size 20 fails because 20 > 10.
  if (offset > fileSize || size > fileSize - offset)
    return false;
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(static_cast<char *>(data), static_cast<std::streamsize>(size));
  return static_cast<std::uint64_t>(file.gcount()) == size;
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8. In 64 bits a note size near the 32-bit
// limit cannot wrap to 0.
std::uint64_t Align4(std::uint64_t value) {
  return (value + 3) & ~std::uint64_t{3};
}

// Looks for the version note among the notes of one section.
bool FindInNotes(const std::vector<unsigned char> &notes, ModuleVersion &version) {
  std::uint64_t at = 0;
  // at never passes notes.size(), so the subtraction cannot go below zero; a tail shorter than a
  // header ends the walk.
  while (notes.size() - at >= sizeof(Elf64_Nhdr)) {
    Elf64_Nhdr header;
    std::memcpy(&header, notes.data() + at, sizeof header);
    at += sizeof header;
    const std::uint64_t nameSize = Align4(header.n_namesz);
    const std::uint64_t descSize = Align4(header.n_descsz);
    // The name is tested first, so that the second subtraction stays at zero or above.
    if (nameSize > notes.size() - at || descSize > notes.size() - at - nameSize)
      return false;
    const unsigned char *name = notes.data() + at;
    const unsigned char *desc = name + nameSize;
    // The length 4 counts the zero that ends "QMR", and the comparison covers it too. A descriptor
    // of exactly 16 bytes is what the copy below takes.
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

// A 64-bit little-endian ELF file opened for reading, with its header and section table.
struct ElfFile {
  std::ifstream file;
  std::uint64_t size = 0;
  Elf64_Ehdr header{};
  std::vector<Elf64_Shdr> sections;

  bool Read(std::uint64_t offset, void *data, std::uint64_t length) {
    return ReadAt(file, size, offset, data, length);
  }
};

enum class ElfOpen { Missing, NotElf64, Opened };

ElfOpen OpenElf(const CString &path, ElfFile &elf) {
  const std::filesystem::path native = NativePath(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec))
    return ElfOpen::Missing;
  elf.size = std::filesystem::file_size(native, ec);
  if (ec)
    return ElfOpen::Missing;
  elf.file.open(native, std::ios::binary);
  if (!elf.file)
    return ElfOpen::Missing;
  const Elf64_Ehdr &header = elf.header;
  // The read comes first, so the tests see the file's bytes. The entry size must match because the
  // table is read straight into an array of Elf64_Shdr.
  if (!elf.Read(0, &elf.header, sizeof elf.header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shnum > kMaxSections)
    return ElfOpen::NotElf64;
  elf.sections.resize(header.e_shnum);
  if (!elf.Read(header.e_shoff, elf.sections.data(), elf.sections.size() * sizeof(Elf64_Shdr)))
    return ElfOpen::NotElf64;
  return ElfOpen::Opened;
}

// Whether the dynamic symbols define a function of that name.
bool DefinesFunction(ElfFile &elf, const char *wanted) {
  for (const Elf64_Shdr &table : elf.sections) {
    // sh_link is the index of the section with the symbols' names, so it is checked before it is
    // used.
    if (table.sh_type != SHT_DYNSYM || table.sh_entsize != sizeof(Elf64_Sym) ||
        table.sh_size > kMaxSymbolTable || table.sh_link >= elf.sections.size())
      continue;
    const Elf64_Shdr &names = elf.sections[table.sh_link];
    if (names.sh_size > kMaxSymbolTable)
      continue;
    std::vector<Elf64_Sym> symbols(table.sh_size / sizeof(Elf64_Sym));
    // The extra zero ends a name that runs to the end of the table, which keeps strcmp inside the
    // buffer.
    std::vector<char> text(names.sh_size + 1, '\0');
    if (!elf.Read(table.sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) ||
        !elf.Read(names.sh_offset, text.data(), names.sh_size))
      continue;
    for (const Elf64_Sym &symbol : symbols) {
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      // An undefined symbol is one the file imports, so a mere call to the function does not count
      // as defining it.
      if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC ||
          (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= names.sh_size)
        continue;
      if (std::strcmp(text.data() + symbol.st_name, wanted) == 0)
        return true;
    }
  }
  return false;
}

} // namespace

ModuleVersion ReadModuleVersion(const CString &path) {
  ModuleVersion version;
  ElfFile elf;
  if (OpenElf(path, elf) != ElfOpen::Opened)
    return version;
  for (const Elf64_Shdr &section : elf.sections) {
    if (section.sh_type != SHT_NOTE || section.sh_size > kMaxNoteSection)
      continue;
    std::vector<unsigned char> notes(section.sh_size);
    // A section that cannot be read or holds malformed notes is passed over, and the search goes
    // on with the next.
    if (elf.Read(section.sh_offset, notes.data(), notes.size()) && FindInNotes(notes, version))
      return version;
  }
  return ModuleVersion();
}

TaskModuleFile CheckTaskModuleFile(const CString &path) {
  ElfFile elf;
  switch (OpenElf(path, elf)) {
  case ElfOpen::Missing:
    return TaskModuleFile::Missing;
  case ElfOpen::NotElf64:
    return TaskModuleFile::NotModule;
  case ElfOpen::Opened:
    break;
  }
  if (elf.header.e_type != ET_DYN || elf.header.e_machine != EM_X86_64)
    return TaskModuleFile::NotModule;
  return DefinesFunction(elf, "OnTask") ? TaskModuleFile::Module : TaskModuleFile::NoOnTask;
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
