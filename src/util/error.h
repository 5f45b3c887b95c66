#pragma once
// The library's error type lives in the public headers: a host catches the same talvex::Error.
#include "talvex63/error.h"
