/*
 * Implements the forms UI services on Qt widgets. When Driver() is set (a script), message boxes,
 * saved-file notices and modal forms are recorded or run through it instead of blocking dialogs;
 * otherwise each one shows a modal Qt dialog. ShowModal registers the running FormView in views_
 * for as long as the dialog lives, so ViewOf, SendTab and Screenshot can reach it. Progress and
 * EndProgress share one lazily made QProgressDialog in progress_, which Print also drives while it
 * writes a PDF or builds a preview. Cursor state lives on Qt's override-cursor stack:
 * SetMousePointer pushes at most one wait cursor, dialogs push an arrow over it while open, and
 * the destructor pops whatever remains.
 */
#include "qt/qt_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "forms/form.h"
#include "forms/open_document.h"
#include "qt/form_view.h"
#include "qt/print_view.h"

namespace talvex::qt {

namespace {
// Label of the progress dialog, used both while a PDF is written and while the preview is
// prepared.
constexpr const char* kPrintProgressText = "正在打印，请稍候 ...";

// Converts the UTF-8 bytes using the string's length, so embedded zero bytes are kept rather than
// ending the text.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

void UseChineseFont() {
  // A font that has the CJK glyphs, so Chinese captions render under any platform plugin.
  for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC"}) {
    // The first family the font database knows wins, at 9 points; when none is installed the
    // application keeps its default font.
    if (QFontDatabase::hasFamily(family)) {
      QFont f(family);
      f.setPointSizeF(9);
      QApplication::setFont(f);
      return;
    }
  }
}
void UseChineseTranslations() {
  // Once per application: the translators stay installed for its whole life.
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
    // Each translator is parented to the application object, so installed ones are freed with it;
    // one whose file fails to load is deleted at once.
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QString::fromLatin1(name), folder))
      QCoreApplication::installTranslator(t);
    else
      delete t;
  }
}
}  // namespace

QtUi::QtUi() {
  UseChineseFont();
  UseChineseTranslations();
}
QtUi::~QtUi() {
  // The progress dialog goes first, then every override cursor still pushed is popped, the
  // hourglass from SetMousePointer and any other, so no wait cursor outlives this object.
  progress_.reset();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

forms::MsgResult QtUi::MsgBox(const std::string& text, forms::MsgButtons buttons,
                              forms::MsgIcon icon, const std::string& title) {
  // Under a driver nothing is shown: the message is recorded and the driver's answer returned.
  // Otherwise Record still logs it, and the record's title, not the argument, becomes the window
  // title.
  if (Driver()) return RecordAndAnswer(text, buttons, icon, title);
  const forms::MessageRecord& m = Record(text, buttons, icon, title);
  QMessageBox box;
  box.setWindowTitle(Q(m.title));
  box.setText(Q(text));
  switch (icon) {
    case forms::MsgIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case forms::MsgIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case forms::MsgIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case forms::MsgIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case forms::MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
  }
  using B = QMessageBox::StandardButton;
  switch (buttons) {
    case forms::MsgButtons::Ok:
      box.setStandardButtons(B::Ok);
      break;
    case forms::MsgButtons::OkCancel:
      box.setStandardButtons(B::Ok | B::Cancel);
      break;
    case forms::MsgButtons::YesNo:
      box.setStandardButtons(B::Yes | B::No);
      break;
    case forms::MsgButtons::YesNoCancel:
      box.setStandardButtons(B::Yes | B::No | B::Cancel);
      break;
    case forms::MsgButtons::RetryCancel:
      box.setStandardButtons(B::Retry | B::Cancel);
      break;
  }
  // The pointer the user sees on a message is the arrow, whatever a long operation set.
  bool waiting = QApplication::overrideCursor() != nullptr;
  // Pushed only when some cursor is already overridden and popped right after exec, so the cursor
  // stack is left as it was.
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  int r = box.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  // Cancel, and every result not matched above, maps to Cancel.
  switch (r) {
    case B::Ok:
      return forms::MsgResult::Ok;
    case B::Yes:
      return forms::MsgResult::Yes;
    case B::No:
      return forms::MsgResult::No;
    case B::Retry:
      return forms::MsgResult::Retry;
    default:
      return forms::MsgResult::Cancel;
  }
}

void QtUi::SetMousePointer(int pointer) {
  // Only the hourglass is backed by an override cursor and at most one is pushed: leaving it pops
  // that cursor, entering it pushes a wait cursor, any other value is only stored. Setting the
  // same value twice does nothing, which keeps pushes and pops paired.
  if (pointer == pointer_) return;
  if (pointer_ == forms::kPointerHourglass) QApplication::restoreOverrideCursor();
  pointer_ = pointer;
  if (pointer_ == forms::kPointerHourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUi::ShowModal(forms::Form& form, forms::Form* owner) {
  form.SetUi(this);
  // Load may close the form itself; then no view is made and the form is only closed and unloaded
  // below.
  form.Load();
  if (!form.Closed()) {
    // An owner that is not being shown has no view, so null is passed for it.
    FormView* owner_view = owner ? ViewOf(*owner) : nullptr;
    FormView view(form, owner_view);
    if (form.State() == forms::WindowState::Maximized)
      view.setWindowState(view.windowState() | Qt::WindowMaximized);
    // The view lives on this stack frame; its address stays in views_ only while it exists.
    views_[&form] = &view;
    // Forget is declared after view, so it is destroyed first and erases the entry on every exit,
    // exceptions included, before the view it points to goes.
    struct Forget {
      std::map<const forms::Form*, FormView*>& m;
      const forms::Form* f;
      ~Forget() { m.erase(f); }
    } forget{views_, &form};
    try {
      // A driver gets a shown, non-modal view, synced and painted once, and runs the form itself;
      // without one exec blocks until the dialog closes.
      if (Driver()) {
        view.show();
        view.Sync();
        QApplication::processEvents();
        Driver()->Drive(form);
      } else {
        view.exec();
      }
    } catch (...) {
      form.Close();
      form.Unload();
      throw;
    }
  }
  form.Close();
  form.Unload();
}

void QtUi::SendTab(forms::Form& form) {
  // Focus moves in the model; Sync then copies it to the widgets when the form has a view.
  form.MoveFocusNext();
  if (FormView* v = ViewOf(form)) v->Sync();
}

void QtUi::DoEvents() { QApplication::processEvents(); }

forms::ScreenSize QtUi::Screen() const {
  forms::ScreenSize s;
  if (QScreen* screen = QApplication::primaryScreen()) {
    // Pixel size of the whole primary screen in twips at 15 per pixel: 1920 x 1080 gives 28800 x
    // 16200. Without a primary screen the default ScreenSize is returned.
    s.width = Twips(screen->geometry().width());
    s.height = Twips(screen->geometry().height());
  }
  return s;
}

// A non-empty result from OpenWithDesktopProgram counts as opened.
bool QtUi::OpenDocument(const std::string& path) {
  // Qt's own opener needs xdg-open and gives up without it; a spreadsheet program on the PATH
  // does as well.
  return !forms::OpenWithDesktopProgram(path).empty();
}

void QtUi::ShowSavedFile(const std::string& text, const std::string& path) {
  // Under a driver the base class handles it; otherwise the notice is recorded as an Ok
  // information message with text and path joined, then the dialog shows.
  if (Driver()) {
    Ui::ShowSavedFile(text, path);
    return;
  }
  Record(text + path, forms::MsgButtons::Ok, forms::MsgIcon::Information, "");
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(Q(forms::kDefaultTitle));
  // Widgets made with the dialog as parent are owned by it and freed when it leaves scope; the
  // parentless layouts become its children once added to its layout.
  auto* icon = new QLabel(&dialog);
  const int side = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
  icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side));
  icon->setAlignment(Qt::AlignTop);
  auto* label = new QLabel(Q(text), &dialog);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The path whole on one line, never broken, to select and copy (with the mouse or Ctrl+A,
  // Ctrl+C); the line is as wide as the path, up to most of the screen.
  auto* line = new QLineEdit(Q(path), &dialog);
  line->setReadOnly(true);
  line->setObjectName(QStringLiteral("savedPath"));
  // Text width plus 24 px of margin, capped at the available screen width less 160, never under
  // 360: a 500 px path gives 524; on a screen 480 px wide the cap is 320 and the minimum of 360
  // applies.
  int wanted = line->fontMetrics().horizontalAdvance(line->text()) + 24;
  if (QScreen* screen = dialog.screen())
    wanted = std::min(wanted, screen->availableSize().width() - 160);
  line->setMinimumWidth(std::max(360, wanted));
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* open =
      buttons->addButton(QStringLiteral("打开文件夹(&F)"), QDialogButtonBox::ActionRole);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  // The folder is the path's parent; a bare file name gives an empty folder.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // The dialog is captured by reference, which holds because the slot can only run during exec. An
  // opened folder closes the dialog; otherwise a warning names the folder and the dialog stays.
  QObject::connect(open, &QPushButton::clicked, &dialog, [&dialog, folder, this] {
    if (!forms::OpenFolderWithDesktopProgram(folder).empty()) {
      dialog.accept();
      return;
    }
    MsgBox("没有找到可以打开文件夹的程序。\n文件夹: " + folder, forms::MsgButtons::Ok,
           forms::MsgIcon::Exclamation, "");
  });
  auto* text_column = new QVBoxLayout;
  text_column->addWidget(label);
  text_column->addWidget(line);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addLayout(text_column, 1);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // With a fixed size the dialog takes its layout's size hint, so the line's minimum width sets
  // the dialog's width and it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  line->setFocus();
  line->selectAll();
  // Same arrow-over-wait handling as in MsgBox.
  bool waiting = QApplication::overrideCursor() != nullptr;
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  dialog.exec();
  if (waiting) QApplication::restoreOverrideCursor();
}

bool QtUi::Progress(const std::string& text, long done, long total) {
  // Made on first use and kept until EndProgress, so repeated calls update one dialog; auto reset
  // and close are off, so reaching the maximum neither hides it nor clears wasCanceled.
  if (!progress_) {
    progress_ = std::make_unique<QProgressDialog>();
    progress_->setWindowModality(Qt::ApplicationModal);
    progress_->setMinimumDuration(400);  // short work shows no dialog at all
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setWindowTitle(Q(forms::kDefaultTitle));
  }
  progress_->setLabelText(Q(text));
  if (total > 0) {
    // Progress in thousandths: done 3 of total 8 gives 3000 / 8 = 375, and values past total are
    // capped at 1000. A total of zero or less gives a busy bar with range 0..0.
    progress_->setRange(0, 1000);
    progress_->setValue(static_cast<int>(std::min(1000L, done * 1000 / total)));
  } else {
    progress_->setRange(0, 0);
    progress_->setValue(0);
  }
  // Events run here, so the dialog shows, repaints and sees a click on cancel without a loop of
  // its own; after a cancel every later call returns false until EndProgress.
  QApplication::processEvents();
  return !progress_->wasCanceled();
}

void QtUi::EndProgress() { progress_.reset(); }

void QtUi::RunCancellable(const std::string& text, const std::function<void()>& work,
                          const std::function<void()>& cancel) {
  // The worker's exception reaches this thread through the future.
  std::future<void> done = std::async(std::launch::async, work);
  QProgressDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(Q(forms::kDefaultTitle));
  dialog.setLabelText(Q(text));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  dialog.setAutoReset(false);
  dialog.setAutoClose(false);
  dialog.setRange(0, 0);           // busy: the length of a statement is not known
  dialog.setMinimumDuration(400);  // short work shows no dialog at all
  dialog.setValue(0);
  bool cancelled = false;
  // Polls every 20 ms; the loop ends only when work has returned or thrown, even after a cancel,
  // since cancel can only ask it to stop.
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    // Painting and timers go on; the user's input reaches only the shown (modal) dialog.
    QApplication::processEvents(dialog.isVisible() ? QEventLoop::AllEvents
                                                   : QEventLoop::ExcludeUserInputEvents);
    // Hiding the dialog after a cancel also switches the loop back to excluding user input for the
    // rest of the wait.
    if (dialog.wasCanceled()) {
      cancelled = true;
      dialog.hide();
    }
    if (cancelled) cancel();  // again until the work ends: a statement started late stops too
  }
  dialog.hide();
  // Any exception from work is rethrown on this thread, after the dialog is hidden.
  done.get();
}

FormView* QtUi::ViewOf(const forms::Form& form) const {
  auto it = views_.find(&form);
  // Null unless the form is inside a running ShowModal.
  return it == views_.end() ? nullptr : it->second;
}

bool QtUi::Screenshot(forms::Form& form, const std::string& png_path) {
  FormView* v = ViewOf(form);
  if (!v) return false;
  v->Sync();
  // Sync and one event pass first, so the grab shows the form's current state.
  QApplication::processEvents();
  return v->grab().save(Q(png_path), "PNG");
}

bool RenderFormToPng(forms::Form& form, const std::string& png_path) {
  form.Load();
  // A top-level view with no owner: nothing is put in views_, no Ui is set on the form, and the
  // view is destroyed on return.
  FormView view(form, nullptr);
  view.show();
  view.Sync();
  QApplication::processEvents();
  return view.grab().save(Q(png_path), "PNG");
}

namespace {
// The clipboard's text kept once, as it was made (UTF-8): a program that pastes gets its bytes,
// or a QString made then, so a long copy is not held a second time in UTF-16.
class Utf8MimeData : public QMimeData {
 public:
  explicit Utf8MimeData(std::string text) : text_(std::move(text)) {}
  QStringList formats() const override {
    return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
  }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    if (!mime.startsWith(QLatin1String("text/plain"))) return {};
    // A QString is made only when one is asked for; any other type gets the stored bytes.
    if (type.id() == QMetaType::QString) return Q(text_);
    // fromRawData does not copy: the array points into text_ and is valid only while this object
    // lives.
    return QByteArray::fromRawData(text_.data(), static_cast<qsizetype>(text_.size()));
  }

 private:
  std::string text_;
};
}  // namespace

void QtUi::SetClipboardText(std::string text) {
  // setMimeData hands the object to the clipboard, which then owns it; the text is moved in, not
  // copied.
  QApplication::clipboard()->setMimeData(new Utf8MimeData(std::move(text)));
}

std::string QtUi::ClipboardText() const {
  // Read as a QString and turned back into UTF-8; an empty clipboard gives an empty string.
  return QApplication::clipboard()->text().toUtf8().toStdString();
}

bool QtUi::Print(const forms::PrintJob& job) {
  std::string file = TakePrintFile();
  if (!file.empty()) {
    bool told = false, stopped = false;
    // The callback notes that progress was reported and whether the user cancelled; returning
    // false asks the writer to stop.
    const bool written = PrintJobToPdf(job, file, [&](long done, long total) {
      told = true;
      stopped = !Progress(kPrintProgressText, done, total);
      return !stopped;
    });
    // The progress dialog was only made if the callback ran, so it is ended only then.
    if (told) EndProgress();
    // A cancel returns false and shows no message.
    if (stopped) return false;
    if (!written) {
      MsgBox("不能写入文件：" + file, forms::MsgButtons::Ok, forms::MsgIcon::Exclamation, "");
      return false;
    }
    return true;
  }
  if (Driver()) return false;
  // The preview reports through the same progress dialog and ends it through EndProgress.
  ShowPrintPreview(
      job, QApplication::activeWindow(),
      [this](long done, long total) { return Progress(kPrintProgressText, done, total); },
      [this] { EndProgress(); });
  return true;
}

}  // namespace talvex::qt
