// ScriptedWindows: the headless window services with the script driver as the person.
#include <ostream>

#include "forms/form.h"
#include "forms/headless_ui.h"
#include "forms/script.h"
#include "query/frame/saved_sets.h"
#include "talvex63/windows.h"

namespace talvex {

struct ScriptedWindows::Impl {
  Impl(const std::string& script, std::ostream& out) : driver(script, ui, out) {}
  forms::HeadlessUi ui;
  forms::ScriptDriver driver;
  forms::DefaultUiScope in_effect{&ui};  // ends first: the services are put back before ui goes
};

ScriptedWindows::ScriptedWindows(const std::string& script, std::ostream& out)
    : impl_(std::make_unique<Impl>(script, out)) {
  AddSavedSetCommands(impl_->driver);
  impl_->ui.SetDriver(&impl_->driver);
}

ScriptedWindows::~ScriptedWindows() = default;

std::vector<std::string> ScriptedWindows::Messages() const {
  std::vector<std::string> texts;
  for (const forms::MessageRecord& m : impl_->ui.Messages()) texts.push_back(m.text);
  return texts;
}

bool ScriptedWindows::Finished() const { return impl_->driver.AtEnd(); }

}  // namespace talvex
