#pragma once
// Filesystem failures as a user reads them: the reason in Chinese, then the system's own text.
#include <string>

namespace talvex {

// The Chinese reason for a failure of the system call that set `err` (an errno value):
// "文件夹不能写入，没有权限", "磁盘已满", ...; a general reason for values without one of their
// own.
std::string FileErrorReason(int err);
// The reason followed by the system's text in brackets: "磁盘已满（No space left on device）".
std::string DescribeFileError(int err);

}  // namespace talvex
