#pragma once
// The small choices a user makes in a window and finds again when she opens it next (a tick
// beside a button): one settings file per user in the per-user folder,
// <folder>/choices/<user>.ini, a section per window, kept as the settings files are (the rest of
// the file as it was, replaced atomically). Reading never raises; a choice that cannot be
// written is not kept (the window goes on as the user set it).
#include <string>

#include "host/window_context.h"

namespace talvex {

// The file of the context's user: in the context's per-user folder (the user's data folder when
// the context names none).
std::string UserChoicesPath(const WindowContext& context);

// The tick kept under [window] key; `fallback` when none is kept.
bool ReadUserTick(const WindowContext& context, const std::string& window, const std::string& key,
                  bool fallback);
void WriteUserTick(const WindowContext& context, const std::string& window, const std::string& key,
                   bool ticked);

}  // namespace talvex
