#pragma once
// Helpers of the tests of downloads: the digest a server gives for bytes, a file read back.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::test {

// The "sha256:<hex>" digest of bytes, as a release gives it.
inline std::string Sha256Digest(const std::string &bytes) {
  EXPECT_GE(sodium_init(), 0);
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
  char hex[2 * sizeof hash + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string("sha256:") + hex;
}

// The whole content of a file; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace qm::test
