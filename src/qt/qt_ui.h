#pragma once
// Window services on Qt: message boxes with the asked icon and buttons, Qt's wait cursor for the
// hourglass, modal FormView dialogs, the desktop's program for documents, and screenshots.
// Lengths convert from twips at a fixed 15 twips per pixel (the designed 96 dpi look).
#include <map>
#include <memory>
#include <string>

#include "forms/ui.h"

class QWidget;
class QProgressDialog;

namespace talvex::qt {

inline constexpr int kTwipsPerPixel = 15;
inline int Px(long twips) {
  constexpr long kLimit = 1L << 40;  // far beyond any screen; keeps the sum below from overflowing
  twips = twips < -kLimit ? -kLimit : twips > kLimit ? kLimit : twips;
  return static_cast<int>((twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline long Twips(int px) { return static_cast<long>(px) * kTwipsPerPixel; }

class FormView;

class QtUi : public forms::Ui {
 public:
  // Needs a QApplication; sets the application font to one that renders Chinese and loads Qt's
  // Chinese translations, so Qt's own buttons and dialogs speak Chinese too.
  QtUi();
  ~QtUi() override;
  forms::MsgResult MsgBox(const std::string& text, forms::MsgButtons buttons, forms::MsgIcon icon,
                          const std::string& title) override;
  int MousePointer() const override { return pointer_; }
  void SetMousePointer(int pointer) override;
  void ShowModal(forms::Form& form, forms::Form* owner) override;
  void SendTab(forms::Form& form) override;
  void DoEvents() override;
  forms::ScreenSize Screen() const override;
  bool OpenDocument(const std::string& path) override;
  // A dialog with the text, the whole path in a read-only line (selected, to copy with Ctrl+C),
  // 打开文件夹 (the folder opened with the desktop's program) and 确定.
  void ShowSavedFile(const std::string& text, const std::string& path) override;
  // A QProgressDialog that appears when the work lasts; its 取消 button cancels.
  bool Progress(const std::string& text, long done, long total) override;
  void EndProgress() override;
  // Runs `work` on a worker thread; this thread keeps the windows painted and, when the work
  // lasts, shows a busy QProgressDialog whose 取消 calls `cancel`. Until that dialog shows, the
  // user's input waits.
  void RunCancellable(const std::string& text, const std::function<void()>& work,
                      const std::function<void()>& cancel) override;
  bool Screenshot(forms::Form& form, const std::string& png_path) override;
  // The desktop's clipboard.
  void SetClipboardText(std::string text) override;
  std::string ClipboardText() const override;
  // Qt's print preview over the active window (landscape, fitted to the width); a PDF file when
  // one is asked for. Under a driver (a script) there is nobody to use the preview: the job is
  // printed only when a PDF file is asked for.
  bool Print(const forms::PrintJob& job) override;
  // The view of a shown form (nullptr when it is not shown).
  FormView* ViewOf(const forms::Form& form) const;

 private:
  int pointer_ = forms::kPointerDefault;
  std::map<const forms::Form*, FormView*> views_;
  std::unique_ptr<QProgressDialog> progress_;
};

// Renders a form to a PNG file as the Qt view shows it (loads it first; does not run a driver).
bool RenderFormToPng(forms::Form& form, const std::string& png_path);

}  // namespace talvex::qt
