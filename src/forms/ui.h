#pragma once
// The window services a form uses: message boxes, the mouse pointer, modal show, moving the
// focus as Tab does, letting pending events run, the screen size, opening a document.
// QtUi (real windows) and HeadlessUi (tests, scripts) implement it.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace talvex::forms {

class Form;
struct PrintJob;

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

// Mouse pointers of the host platform.
inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerHourglass = 11;

// The title of a message box that names none.
inline constexpr const char* kDefaultTitle = "Talvex63";

struct ScreenSize {
  long width = 1920 * 15, height = 1080 * 15;  // twips
};

struct MessageRecord {
  std::string text;
  MsgButtons buttons;
  MsgIcon icon;
  std::string title;  // as shown (kDefaultTitle when none was given)
};

// Runs a shown modal form until it closes, instead of a person (a script, a test).
class ModalDriver {
 public:
  virtual ~ModalDriver() = default;
  virtual void Drive(Form& form) = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;
  // Shows a message and waits for the answer. An empty title shows kDefaultTitle.
  virtual MsgResult MsgBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                           MsgIcon icon = MsgIcon::None, const std::string& title = "") = 0;
  virtual int MousePointer() const = 0;
  virtual void SetMousePointer(int pointer) = 0;
  // Loads the form if needed, shows it modally (owned by `owner` when given) and returns when it
  // is closed; the form is unloaded then.
  virtual void ShowModal(Form& form, Form* owner) = 0;
  // Moves the focus on, as a Tab key press would.
  virtual void SendTab(Form& form);
  virtual void DoEvents() {}
  virtual ScreenSize Screen() const { return {}; }
  // Opens a file with the desktop's program; false when there is none.
  virtual bool OpenDocument(const std::string& path) = 0;
  // Tells the user that a file was saved: `text` followed by the file's path (an information
  // message, recorded as that text). A desktop shows the whole path as text to select and copy,
  // and offers to open its folder.
  virtual void ShowSavedFile(const std::string& text, const std::string& path) {
    MsgBox(text + path, MsgButtons::Ok, MsgIcon::Information);
  }
  // Long work: shows `text` with `done` of `total` steps (total 0: unknown) and lets pending
  // events run; false once the user has asked to cancel. EndProgress takes the indicator away.
  virtual bool Progress(const std::string& text, long done, long total) {
    (void)text, (void)done, (void)total;
    return true;
  }
  virtual void EndProgress() {}
  // Long database work (a query, the tables of its result): runs `work` while a busy indicator
  // shows `text`; when the user cancels, `cancel` is called (a connection's Cancel()) and called
  // again until the work has ended, so that a statement the work starts just after is stopped
  // too. `work` touches the database only, never a form or a control: it may run on another
  // thread. Returns when the work has ended; what `work` raised is raised here, on the caller's
  // thread. Work that ends without an error stands, even when the user cancelled too late.
  // Here: runs `work` on the caller's thread.
  virtual void RunCancellable(const std::string& text, const std::function<void()>& work,
                              const std::function<void()>& cancel) {
    (void)text, (void)cancel;
    work();
  }
  // Renders a shown form to a PNG file; false where nothing is drawn (headless).
  virtual bool Screenshot(Form& form, const std::string& png_path) {
    (void)form, (void)png_path;
    return false;
  }

  // The clipboard's text (here: kept in the services, for scripts and tests). The text is taken
  // over, not copied: a copy of a long result holds its text once.
  virtual void SetClipboardText(std::string text) { clipboard_ = std::move(text); }
  virtual std::string ClipboardText() const { return clipboard_; }
  // Prints `job`: shows its print preview, from which the user prints. When PrintNextToFile named
  // a PDF file, the job goes to that file instead, without a dialog (the name is used up).
  // Returns false where nothing can be printed or drawn (headless: the job is only recorded).
  virtual bool Print(const PrintJob& job) {
    (void)job;
    return false;
  }
  void PrintNextToFile(std::string pdf_path) { print_file_ = std::move(pdf_path); }
  bool PrintGoesToFile() const { return !print_file_.empty(); }
  // The PDF file that the next print goes to (empty: none), taken out of the services.
  std::string TakePrintFile() { return std::exchange(print_file_, std::string()); }
  // The workbook of the next export goes to this file (.xlsx, or .csv for comma-separated text)
  // instead of a new one in the export folder, and is not opened: a report writes it for
  // no one to look at now (the name is used up).
  void ExportNextToFile(std::string path) { export_file_ = std::move(path); }
  // The file that the next export goes to (empty: none), taken out of the services.
  std::string TakeExportFile() { return std::exchange(export_file_, std::string()); }

  // --- driving without a person: while a driver is set, modal forms are run by it and
  // questions take the queued answers (the default button when none is queued).
  void SetDriver(ModalDriver* d) { driver_ = d; }
  ModalDriver* Driver() const { return driver_; }
  void QueueAnswer(MsgResult r) { answers_.push_back(r); }
  // Every message shown, in order.
  const std::vector<MessageRecord>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

 protected:
  // Records a message and takes the next queued answer (or the default button).
  MsgResult RecordAndAnswer(const std::string& text, MsgButtons buttons, MsgIcon icon,
                            const std::string& title);
  MessageRecord& Record(const std::string& text, MsgButtons buttons, MsgIcon icon,
                        const std::string& title);

 private:
  ModalDriver* driver_ = nullptr;
  std::string clipboard_, print_file_, export_file_;
  std::deque<MsgResult> answers_;
  std::vector<MessageRecord> messages_;
};

// Restores the mouse pointer it found when it goes out of scope (also after an error).
class PointerGuard {
 public:
  PointerGuard(Ui& ui, int pointer) : ui_(ui), saved_(ui.MousePointer()) {
    ui.SetMousePointer(pointer);
  }
  ~PointerGuard() { ui_.SetMousePointer(saved_); }

 private:
  Ui& ui_;
  int saved_;
};

}  // namespace talvex::forms
