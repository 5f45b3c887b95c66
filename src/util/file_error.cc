/*
 * Turns an errno value into a message for a user. FileErrorReason maps each known code, with
 * related codes sharing one reason, to a fixed Chinese sentence, and DescribeFileError appends the
 * system's own text for the same value in full-width brackets.
 */
#include "util/file_error.h"

#include <cerrno>
#include <system_error>

namespace talvex {

std::string FileErrorReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "文件夹不能写入，没有权限";
    case EROFS:
      return "文件夹不能写入，磁盘是只读的";
    case ENOSPC:
      return "磁盘已满";
    case EDQUOT:
      return "磁盘配额已用完";
    case ENOENT:
      return "文件夹不存在";
    case ENOTDIR:
      return "路径中有一项不是文件夹";
    case EISDIR:
      return "已有同名的文件夹";
    case ENAMETOOLONG:
      return "文件名太长";
    case ELOOP:
      return "路径是符号链接或链接太多";
    case EIO:
      return "磁盘读写出错";
    case EMFILE:
    case ENFILE:
      return "打开的文件太多";
    case EFBIG:
      return "文件超过了允许的大小";
    case EBUSY:
    case ETXTBSY:
      return "文件正在使用中";
    case EEXIST:
      return "文件已存在";
    // Any value not listed above, 0 included, gets this general reason.
    default:
      return "文件系统出错";
  }
}

std::string DescribeFileError(int err) {
  return FileErrorReason(err) + "（" + std::error_code(err, std::generic_category()).message() +
         "）";
}

}  // namespace talvex
