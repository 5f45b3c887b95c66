/*
 * Records every message box and answers it from the queued answers, falling back to a default for
 * each button set. Runs a modal form on a stack of shown forms and always closes and unloads it
 * afterwards. Runs long work inline, or on a worker thread while calling cancel.
 */
#include "forms/headless_ui.h"

#include <chrono>
#include <future>

#include "forms/form.h"

namespace talvex::forms {

MessageRecord& Ui::Record(const std::string& text, MsgButtons buttons, MsgIcon icon,
                          const std::string& title) {
  // An empty title is stored as kDefaultTitle, so each record holds the title the box would show.
  messages_.push_back({text, buttons, icon, title.empty() ? kDefaultTitle : title});
  return messages_.back();
}

MsgResult Ui::RecordAndAnswer(const std::string& text, MsgButtons buttons, MsgIcon icon,
                              const std::string& title) {
  Record(text, buttons, icon, title);
  // Queued answers are used first, in order, whatever the buttons; only when none is left does the
  // button set choose its first, affirmative answer.
  if (!answers_.empty()) {
    MsgResult r = answers_.front();
    answers_.pop_front();
    return r;
  }
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
      return MsgResult::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      return MsgResult::Yes;
    case MsgButtons::RetryCancel:
      return MsgResult::Retry;
  }
  return MsgResult::Ok;
}

void HeadlessUi::ShowModal(Form& form, Form* owner) {
  (void)owner;
  form.SetUi(this);
  stack_.push_back(&form);
  // The guard pops the form even when an exception leaves, so ShownForms holds only forms still
  // running.
  struct Pop {
    std::vector<Form*>& s;
    ~Pop() { s.pop_back(); }
  } pop{stack_};
  try {
    form.Load();
    if (!form.Closed()) {
      if (Driver())
        Driver()->Drive(form);
      else if (on_show)
        on_show(form);
    }
  } catch (...) {
    // Close then Unload, as on the normal path; the exception then goes on to the caller.
    form.Close();
    form.Unload();  // no window stays open after an error
    throw;
  }
  form.Close();
  form.Unload();
}

void HeadlessUi::RunCancellable(const std::string& text, const std::function<void()>& work,
                                const std::function<void()>& cancel) {
  long_work_.push_back(text);
  if (!cancel_long_work) {
    work();
    return;
  }
  // The worker's exception reaches this thread through the future.
  std::future<void> done = std::async(std::launch::async, work);
  while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) cancel();
  done.get();
}

}  // namespace talvex::forms
