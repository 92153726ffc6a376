#include "platform/qt/dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/qt/gadgets.h"

namespace qtui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Strips spaces only, not tabs or line breaks; a string of nothing but spaces gives "".
std::string Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

QMessageBox::Icon QtIcon(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::Error: return QMessageBox::Critical;
    case ui::Icon::Question: return QMessageBox::Question;
    case ui::Icon::Warning: return QMessageBox::Warning;
    case ui::Icon::Information: return QMessageBox::Information;
    case ui::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok: return QMessageBox::Ok;
    case ui::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoDefaultNo: return QMessageBox::Yes | QMessageBox::No;
    case ui::Buttons::YesNoCancel:
    case ui::Buttons::YesNoCancelDefaultNo:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case ui::Buttons::SaveDiscardCancel:
      return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// The answer when the box was closed without a button: what Escape gives.
int EscapeAnswer(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok: return ui::AnswerOk;
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoDefaultNo: return ui::AnswerNo;
    case ui::Buttons::OkCancel:
    case ui::Buttons::YesNoCancel:
    case ui::Buttons::YesNoCancelDefaultNo:
    case ui::Buttons::SaveDiscardCancel: return ui::AnswerCancel;
  }
  return ui::AnswerCancel;
}

QMessageBox::StandardButton DefaultButton(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::Ok:
    case ui::Buttons::OkCancel: return QMessageBox::Ok;
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoCancel: return QMessageBox::Yes;
    case ui::Buttons::SaveDiscardCancel: return QMessageBox::Save;
    case ui::Buttons::YesNoDefaultNo:
    case ui::Buttons::YesNoCancelDefaultNo: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// Keeps the order of the patterns, one filter for each, which lets RunFileDialog use positions in
// this list as pattern indexes.
QStringList Filters(std::string_view patterns) {
  QStringList filters;
  for (const std::string& filter : QtNameFilters(patterns)) filters << Q(filter);
  return filters;
}

// Qt's own file dialog keeps its name field in step with the selection of
// its file list: when the list has read its folder it selects the start
// file again and writes its name over what the user has begun to type (the
// rest of the typing then followed the name, "top_bg.bmp/home/me/x.bmp"),
// and a full path typed to a file in another folder turns the field into
// the list's selection ("top_bg.bmp" "x.bmp"). Either was taken for a
// folder on Return: the field was cleared and the dialog stayed. So what the
// user types is kept, and a typed full path of an existing file is what the
// open requester returns.
class FileRequester final : public QFileDialog {
 public:
  FileRequester(QWidget* parent, const QString& title, const QString& start, const QString& filters)
      : QFileDialog(parent, title, start, filters) {
    field_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field_) return;  // the desktop's own dialog
    const QString startName = QFileInfo(start).fileName();
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { typed_ = text; });
    // The list writes the start file's name, or several selected names in
    // quotes; anything else (a completion the user picked) stays.
    connect(field_, &QLineEdit::textChanged, this, [this, startName](const QString& text) {
      const bool fromList =
          (!startName.isEmpty() && text == startName) || text.startsWith(QLatin1Char('"'));
      if (typed_ && fromList && *typed_ != text) field_->setText(*typed_);
    });
  }

  QString Chosen() const { return typedFile_.isEmpty() ? selectedFiles().value(0) : typedFile_; }

 protected:
  void accept() override {
    if (field_ && acceptMode() == QFileDialog::AcceptOpen)
      for (const QString& text : {field_->text(), typed_.value_or(QString())})
        if (QDir::isAbsolutePath(text) && QFileInfo(text).isFile()) {
          typedFile_ = text;
          // Past QFileDialog's own accept, which would take its list's
          // selection instead of the typed file.
          QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
          return;
        }
    QFileDialog::accept();
  }

 private:
  QLineEdit* field_ = nullptr;
  std::optional<QString> typed_;  // the field as the user last left it
  QString typedFile_;
};

std::string RunFileDialog(QFileDialog::AcceptMode mode, QWidget* parent, std::string_view title,
                          std::string_view start, std::string_view patterns, int pattern,
                          int* closedWith) {
  const QStringList filters = Filters(patterns);
  // `start` is a folder, or a file name in a folder to start on.
  FileRequester dialog(parent, Q(title), Q(start), filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  if (pattern >= 0 && pattern < filters.size()) dialog.selectNameFilter(filters[pattern]);
  QString chosen;
  if (dialog.exec() == QDialog::Accepted) chosen = dialog.Chosen();
  *closedWith =
      chosen.isEmpty() ? -1 : static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return chosen.toStdString();
}

}  // namespace

std::vector<std::string> QtNameFilters(std::string_view patterns) {
  std::vector<std::string> out;
  for (auto& [name, pattern] : ui::ParseRequesterPatterns(patterns)) {
    std::string globs;
    std::size_t start = 0;
    // The bound is inclusive so that a start equal to the size still yields a last, empty piece,
    // which is skipped. For "*.a;*.b" (size 7) the pieces start at 0 and 4; then start becomes 8
    // and the loop ends.
    while (start <= pattern.size()) {
      std::size_t semi = pattern.find(';', start);
      if (semi == std::string::npos) semi = pattern.size();
      std::string glob = Trimmed(std::string_view(pattern).substr(start, semi - start));
      if (glob == "*.*") glob = "*";
      if (!glob.empty()) globs += (globs.empty() ? "" : " ") + glob;
      start = semi + 1;
    }
    std::string shown = Trimmed(name);
    // Only parentheses at the very end are cut, from the last '(' on: "Skins (old) (*.xml)" keeps
    // "(old)".
    if (!shown.empty() && shown.back() == ')') {
      const std::size_t open = shown.rfind('(');
      if (open != std::string::npos) shown.erase(open);
    }
    // Cutting "(*.*)" from "All Files (*.*)" leaves a trailing space, which would double the one
    // added below.
    shown = Trimmed(shown);
    // A name that was nothing but parentheses shows its patterns instead: "*.xml (*.xml)".
    if (shown.empty()) shown = globs;
    out.push_back(shown + " (" + globs + ")");
  }
  return out;
}

int ShowMessageBox(QWidget* parent, std::string_view title, std::string_view text, ui::Icon icon,
                   ui::Buttons buttons) {
  QMessageBox box(QtIcon(icon), Q(title), DisplayText(text), QtButtons(buttons), parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(DefaultButton(buttons));
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return ui::AnswerOk;
    case QMessageBox::Cancel: return ui::AnswerCancel;
    case QMessageBox::Yes: return ui::AnswerYes;
    case QMessageBox::No: return ui::AnswerNo;
    case QMessageBox::Save: return ui::AnswerYes;
    case QMessageBox::Discard: return ui::AnswerNo;
    default: return EscapeAnswer(buttons);
  }
}

std::string OpenFile(QWidget* parent, std::string_view title, std::string_view start,
                     std::string_view patterns, int pattern, int* closedWith) {
  return RunFileDialog(QFileDialog::AcceptOpen, parent, title, start, patterns, pattern,
                       closedWith);
}

std::string SaveFile(QWidget* parent, std::string_view title, std::string_view start,
                     std::string_view patterns, int pattern, int* closedWith) {
  // Choosing an existing file asks before it is replaced (the dialog's own
  // question); a name the program completes with an ending is asked about by
  // the program.
  return RunFileDialog(QFileDialog::AcceptSave, parent, title, start, patterns, pattern,
                       closedWith);
}

std::string ChooseFolder(QWidget* parent, std::string_view text, std::string_view start) {
  // The requester's text is a message for the user ("Existing Skin-Data
  // there will be overwritten!"), often of several lines: it is shown above
  // the folder view, not squeezed into the title. Qt's folder dialog is
  // embedded in a small dialog that carries the text.
  const QString message = DisplayText(text);
  QDialog outer(parent);
  // The first line serves as title without its final colon: "Choose a folder:" becomes "Choose a
  // folder". The label still shows the whole text.
  QString title = message.section(QLatin1Char('\n'), 0, 0).trimmed();
  if (title.endsWith(QLatin1Char(':'))) title.chop(1);
  outer.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&outer);
  auto* label = new QLabel(message, &outer);
  label->setObjectName(QStringLiteral("requesterText"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* files = new QFileDialog(&outer, Qt::Widget);
  // QDialog's constructor turns the plain Qt::Widget flag into a dialog window, so it is set again
  // here to make the file dialog an embedded child.
  files->setWindowFlags(Qt::Widget);
  files->setOption(QFileDialog::DontUseNativeDialog);  // a native one cannot be embedded
  files->setOption(QFileDialog::ShowDirsOnly);
  files->setFileMode(QFileDialog::Directory);
  files->setDirectory(Q(start));
  layout->addWidget(files);
  // The embedded dialog's own buttons must end the outer one; without these connections they would
  // only hide the folder view while exec() kept running.
  QObject::connect(files, &QFileDialog::accepted, &outer, &QDialog::accept);
  QObject::connect(files, &QFileDialog::rejected, &outer, &QDialog::reject);
  if (outer.exec() != QDialog::Accepted || files->selectedFiles().isEmpty()) return {};
  std::string folder = files->selectedFiles().first().toStdString();
  // The root folder "/" already ends with a slash and stays as it is; "/home/a" becomes
  // "/home/a/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace qtui
