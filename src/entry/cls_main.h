#pragma once
// clsMain is the host API (talvex63/cls_main.h); the library's own code reaches the connection,
// the module table and the error type through their internal headers.
#include "db/connection.h"
#include "host/modules.h"
#include "talvex63/cls_main.h"
#include "util/error.h"
