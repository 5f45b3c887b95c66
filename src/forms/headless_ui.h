#pragma once
// Window services without a display: every message box and pointer change is recorded, questions
// take scripted answers, and a modal form is run by the driver (or by on_show) and then closed.
#include <functional>
#include <string>
#include <vector>

#include "forms/print_job.h"
#include "forms/ui.h"

namespace talvex::forms {

class HeadlessUi : public Ui {
 public:
  MsgResult MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                   MsgIcon icon = MsgIcon::None, const std::string& title = "") override {
    return RecordAndAnswer(text, buttons, icon, title);
  }
  int MousePointer() const override { return pointer_; }
  void SetMousePointer(int p) override {
    pointer_ = p;
    pointer_history_.push_back(p);
  }
  const std::vector<int>& PointerHistory() const { return pointer_history_; }
  void ShowModal(Form& form, Form* owner) override;
  // Called for a shown form when no driver is set (tests put their steps here).
  std::function<void(Form&)> on_show;
  // Forms shown so far, outermost first; the last one is on top while shown.
  const std::vector<Form*>& ShownForms() const { return stack_; }
  bool OpenDocument(const std::string& path) override {
    opened_.push_back(path);
    return can_open_documents;
  }
  const std::vector<std::string>& OpenedDocuments() const { return opened_; }
  bool can_open_documents = true;
  ScreenSize Screen() const override { return screen; }
  ScreenSize screen;
  // Progress is recorded; the user "cancels" once `done` reaches cancel_progress_at (-1: never).
  bool Progress(const std::string& text, long done, long total) override {
    progress_.push_back({text, done, total});
    return cancel_progress_at < 0 || done < cancel_progress_at;
  }
  void EndProgress() override { ++progress_ends_; }
  struct ProgressRecord {
    std::string text;
    long done, total;
  };
  const std::vector<ProgressRecord>& ProgressCalls() const { return progress_; }
  int ProgressEnds() const { return progress_ends_; }
  long cancel_progress_at = -1;
  // Long work runs on the caller's thread, unless cancel_long_work is set: then it runs on a
  // worker thread while this thread calls `cancel` (again and again until the work has ended),
  // as a user who presses 取消 at once would. The texts of the long work run are recorded.
  void RunCancellable(const std::string& text, const std::function<void()>& work,
                      const std::function<void()>& cancel) override;
  const std::vector<std::string>& LongWork() const { return long_work_; }
  // Every print job, in order (nothing is drawn: a PDF file asked for is not written).
  bool Print(const PrintJob& job) override {
    TakePrintFile();
    printed_.push_back(job);
    return false;
  }
  const std::vector<PrintJob>& Printed() const { return printed_; }
  bool cancel_long_work = false;

 private:
  int pointer_ = kPointerDefault;
  std::vector<int> pointer_history_;
  std::vector<Form*> stack_;
  std::vector<std::string> opened_;
  std::vector<ProgressRecord> progress_;
  int progress_ends_ = 0;
  std::vector<std::string> long_work_;
  std::vector<PrintJob> printed_;
};

}  // namespace talvex::forms
