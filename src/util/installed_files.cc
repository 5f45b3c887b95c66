/*
 * Locates files installed beside the library and checks a candidate shared object before it is
 * loaded. InstalledFilePath asks the dynamic loader which file holds this code.
 * SharedObjectProblem opens the file once, reads its ELF header and program headers with
 * positioned reads, and compares them with the header of the object already mapped into this
 * process, returning a message at the first mismatch.
 */
#include "util/installed_files.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace talvex {

std::string InstalledFilePath(const std::string& file_name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  Dl_info info{};
  // dladdr on this function's own address names the file that contains it, the library rather than
  // the program; if that lookup fails, the program's folder is used instead.
  if (dladdr(reinterpret_cast<void*>(&InstalledFilePath), &info) && info.dli_fname) {
    fs::path beside = fs::absolute(info.dli_fname, ec).parent_path() / "talvex63" / file_name;
    if (!ec && fs::is_regular_file(beside, ec)) return beside.string();
  }
  // When /proc/self/exe cannot be read, self is empty and the result is the relative path
  // "lib/<file_name>".
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "lib" / file_name).string();
}

namespace {

// pread may return fewer bytes than asked, so it loops; an interrupted call is retried, and an
// error or end of file before `size` bytes gives false.
bool ReadAt(int fd, void* buf, size_t size, uint64_t offset) {
  auto* p = static_cast<char*>(buf);
  while (size > 0) {
    ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// This process's own ELF header: the class, byte order and machine a module must have.
const ElfW(Ehdr) * OwnHeader() {
  // Looked up once, on first use; dli_fbase is the load address of the object holding
  // SharedObjectProblem.
  static const ElfW(Ehdr)* own = [] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&SharedObjectProblem), &info) || !info.dli_fbase)
      return static_cast<const ElfW(Ehdr)*>(nullptr);
    return static_cast<const ElfW(Ehdr)*>(info.dli_fbase);  // the header is mapped first
  }();
  return own;
}

}  // namespace

std::string SharedObjectProblem(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO or device from blocking before the regular-file test
  // below.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return path + "：无法打开（" + std::strerror(errno) + "）";
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return path + "：无法读取（" + std::strerror(errno) + "）";
  if (!S_ISREG(st.st_mode)) return path + "：不是普通文件";
  const auto size = static_cast<uint64_t>(st.st_size);
  const std::string damaged = path + "：文件已损坏或不完整（" + std::to_string(size) + " 字节）";
  ElfW(Ehdr) h{};
  // The size test comes first, so a file shorter than a header is reported as damaged.
  if (size < sizeof h || !ReadAt(fd, &h, sizeof h, 0)) return damaged;
  if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return path + "：不是 ELF 共享库";
  const ElfW(Ehdr)* own = OwnHeader();
  // The class must match this build's pointer size; byte order and machine are compared only when
  // the own header was found.
  if (h.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      (own && (h.e_ident[EI_DATA] != own->e_ident[EI_DATA] || h.e_machine != own->e_machine)))
    return path + "：不是本机可用的共享库（ELF 类别或机器类型不同）";
  if (h.e_type != ET_DYN) return path + "：不是共享库";
  // The entry size must equal sizeof(Phdr) so the raw table can be read straight into the vector.
  if (h.e_phentsize != sizeof(ElfW(Phdr)) || h.e_phnum == 0) return damaged;
  const uint64_t table = static_cast<uint64_t>(h.e_phnum) * sizeof(ElfW(Phdr));
  // Written as a subtraction after e_phoff <= size, so no sum can overflow: size 1000, e_phoff 64
  // and 7 entries of 56 bytes give 392 <= 936.
  if (h.e_phoff > size || table > size - h.e_phoff) return damaged;
  std::vector<ElfW(Phdr)> headers(h.e_phnum);
  if (!ReadAt(fd, headers.data(), table, h.e_phoff)) return damaged;
  for (const auto& ph : headers) {
    if (ph.p_type != PT_LOAD && ph.p_type != PT_DYNAMIC) continue;
    // Only loadable and dynamic segments are checked, with the same overflow-free form.
    if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset) return damaged;
  }
  return "";
}

}  // namespace talvex
