#pragma once
// The whole host API of Talvex63: clsMain, the module numbers, the connection, the error type and
// the window services, and
// reports run without a window.
#include "talvex63/cls_main.h"
#include "talvex63/connection.h"
#include "talvex63/error.h"
#include "talvex63/modules.h"
#include "talvex63/report.h"
#include "talvex63/windows.h"
