// Message boxes and file requesters of the Qt backend, answered by a timer
// that finds the modal dialog and works it like a user.
#include "platform/qt/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "qt_fixture.h"
#include "state/object_ids.h"
#include "support/test_support.h"

namespace {

using QtMessageBox = qttest::QtFixture;
using QtRequesters = qttest::QtFixture;

// Works the first modal dialog of type D that appears with `act`, again
// every few milliseconds until the dialog closes (a file dialog still
// reading its folder may ignore the first accept). The timer then belongs
// to the dialog and goes with it.
template <class D>
void WhenShown(std::function<void(D*)> act) {
  // The call that opens the dialog blocks until the dialog closes, so WhenShown has to be called
  // before it. The timer starts without a parent because there is no dialog yet to own it.
  auto* timer = new QTimer;
  // Timer and act are copied into the lambda because WhenShown has returned long before the first
  // tick. Whatever act itself captures by reference must outlive the dialog, which the tests
  // ensure by using locals of the scope that makes the blocking call.
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    // Until a dialog is adopted the parent is null and so is the cast. Afterwards the parent is
    // that dialog, so later ticks keep to it and never search for another one.
    auto* dialog = qobject_cast<D*>(timer->parent());
    if (!dialog) {
      // A modal widget of another type gives null here, and the next tick looks again.
      dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // As a child of the dialog the timer is deleted with it, so it cannot work the dialog of the
      // next case in a loop.
      timer->setParent(dialog);
    }
    // A closed dialog may still exist for a while; stopping keeps act from working one that is
    // already answered.
    if (dialog->isVisible())
      act(dialog);
    else
      timer->stop();
  });
  timer->start(10);
}

TEST_F(QtMessageBox, AnswersFollowTheButtonChosen) {
  using B = QMessageBox::StandardButton;
  struct Case {
    ui::Buttons buttons;
    QMessageBox::StandardButtons shown;
    B clicked;  // NoButton: the user presses Escape
    int answer;
  } cases[] = {
      {ui::Buttons::Ok, B::Ok, B::Ok, ui::AnswerOk},
      {ui::Buttons::OkCancel, B::Ok | B::Cancel, B::Cancel, ui::AnswerCancel},
      {ui::Buttons::OkCancel, B::Ok | B::Cancel, B::Ok, ui::AnswerOk},
      {ui::Buttons::YesNo, B::Yes | B::No, B::Yes, ui::AnswerYes},
      {ui::Buttons::YesNo, B::Yes | B::No, B::No, ui::AnswerNo},
      {ui::Buttons::YesNo, B::Yes | B::No, B::NoButton, ui::AnswerNo},
      {ui::Buttons::YesNoCancel, B::Yes | B::No | B::Cancel, B::No, ui::AnswerNo},
      {ui::Buttons::YesNoCancel, B::Yes | B::No | B::Cancel, B::NoButton, ui::AnswerCancel},
      {ui::Buttons::YesNoDefaultNo, B::Yes | B::No, B::Yes, ui::AnswerYes},
      {ui::Buttons::YesNoDefaultNo, B::Yes | B::No, B::NoButton, ui::AnswerNo},
      {ui::Buttons::YesNoCancelDefaultNo, B::Yes | B::No | B::Cancel, B::Yes, ui::AnswerYes},
      {ui::Buttons::YesNoCancelDefaultNo, B::Yes | B::No | B::Cancel, B::NoButton,
       ui::AnswerCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.buttons) << " " << c.clicked);
    QMessageBox::StandardButtons shown;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      shown = box->standardButtons();
      if (c.clicked == B::NoButton)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(c.clicked)->click();
    });
    EXPECT_EQ(backend().MessageBox("Title", "Text", ui::Icon::None, c.buttons), c.answer);
    EXPECT_EQ(shown, c.shown);
  }
  // Return presses the default button: "No" in the ...DefaultNo forms.
  for (auto [buttons, answer] : {std::pair{ui::Buttons::OkCancel, ui::AnswerOk},
                                 {ui::Buttons::YesNo, ui::AnswerYes},
                                 {ui::Buttons::SaveDiscardCancel, ui::AnswerYes},
                                 {ui::Buttons::YesNoDefaultNo, ui::AnswerNo},
                                 {ui::Buttons::YesNoCancelDefaultNo, ui::AnswerNo}}) {
    SCOPED_TRACE(int(buttons));
    WhenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(backend().MessageBox("Title", "Text", ui::Icon::None, buttons), answer);
  }
}

TEST_F(QtMessageBox, ShowsTitleIconAndTextLines) {
  // The box takes the open main window as its parent, which the last check of the loop compares.
  OpenTestWindow(ids::kMainWindow, 320, 240, 0, ui::kWindowTitleBar | ui::kWindowMain);
  const std::pair<ui::Icon, QMessageBox::Icon> icons[] = {
      {ui::Icon::Error, QMessageBox::Critical},  {ui::Icon::Question, QMessageBox::Question},
      {ui::Icon::Warning, QMessageBox::Warning}, {ui::Icon::Information, QMessageBox::Information},
      {ui::Icon::None, QMessageBox::NoIcon},
  };
  for (auto [icon, expected] : icons) {
    QString title, text;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    // Starts as a format other than the expected one, so PlainText can only come from the box
    // itself.
    Qt::TextFormat format = Qt::AutoText;
    QWidget* parent = nullptr;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      shownIcon = box->icon();
      format = box->textFormat();
      parent = box->parentWidget();
      box->button(QMessageBox::Yes)->click();
    });
    // The program asks its "Warning" questions with the question icon.
    EXPECT_EQ(backend().MessageBox("Warning", "Skin <b>changed</b>.\r\nSave it?", icon,
                                   ui::Buttons::YesNo),
              ui::AnswerYes);
    EXPECT_EQ(shownIcon, expected);
    EXPECT_EQ(title, "Warning");
    // Only the line break changes, from CR LF to LF. The tags stay as typed, and together with the
    // plain text format this means that a name containing markup is shown literally.
    EXPECT_EQ(text, "Skin <b>changed</b>.\nSave it?");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(parent, widget(ids::kMainWindow));
  }
}

// Input is name|patterns pairs. A bracketed pattern at the end of a name is replaced by the real
// patterns, with semicolons turned into the spaces Qt expects: "Images (*.bmp;*.png)|*.bmp;*.png"
// gives "Images (*.bmp *.png)". *.* becomes * because Qt would match it only against names with a
// dot. An empty name borrows its pattern, and a last name without a pattern is dropped.
TEST(QtNameFilters, PatternsBecomeQtFilters) {
  struct Case {
    const char* patterns;
    std::vector<std::string> filters;
  } cases[] = {
      {"XML Skin File (*.xml)|*.xml|All Files (*.*)|*.*",
       {"XML Skin File (*.xml)", "All Files (*)"}},
      {"Images (*.bmp;*.png)|*.bmp;*.png", {"Images (*.bmp *.png)"}},
      {"Zip archive|*.zip", {"Zip archive (*.zip)"}},
      {"Bitmaps ( *.bmp )  |*.bmp", {"Bitmaps (*.bmp)"}},
      {"|*.nds", {"*.nds (*.nds)"}},
      {"Odd|*.a|Trailing name", {"Odd (*.a)"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    EXPECT_EQ(qtui::QtNameFilters(c.patterns), c.filters);
  }
}

// The last argument is a zero-based pattern index, so 1 preselects "All Files". The start path
// names an existing file, which must come up selected. Cancelling returns an empty string and sets
// the last pattern to -1.
TEST_F(QtRequesters, OpenRequesterOffersFiltersStartsAtStartAndCancels) {
  test::TempFolder folder;
  test::WriteText(folder.File("skin.xml"), "<skin/>");
  QStringList filters;
  QString selectedFilter, title;
  QStringList selectedFiles;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    title = dialog->windowTitle();
    selectedFiles = dialog->selectedFiles();
    dialog->reject();
  });
  EXPECT_EQ(backend().OpenFileRequester("Open skin", folder.File("skin.xml"),
                                        "Skin (*.xml)|*.xml|All Files (*.*)|*.*", 1),
            "");
  EXPECT_EQ(backend().LastRequesterPattern(), -1);
  EXPECT_EQ(filters, QStringList({"Skin (*.xml)", "All Files (*)"}));
  EXPECT_EQ(selectedFilter, "All Files (*)");
  EXPECT_EQ(title, "Open skin");
  EXPECT_EQ(selectedFiles, QStringList(QString::fromStdString(folder.File("skin.xml"))));
}

TEST_F(QtRequesters, ChosenFilesAndFoldersAreReturned) {
  test::TempFolder folder;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    // The user picks the second type and types a name.
    dialog->selectNameFilter(dialog->nameFilters()[1]);
    // Qt's own file dialog gives its name field this object name; a native dialog of the platform
    // would have no such child to type into.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("export.png");
    // QFileDialog makes accept() protected, so the call goes through the base class; being
    // virtual, it still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  EXPECT_EQ(backend().SaveFileRequester("Save", folder.Folder(),
                                        "BMP (*.bmp)|*.bmp|PNG (*.png)|*.png", 0),
            folder.File("export.png"));
  // The requester opened with pattern 0, so 1 shows that the user's change of type is reported and
  // not the initial choice.
  EXPECT_EQ(backend().LastRequesterPattern(), 1);

  // The folder requester's text is shown inside it, line breaks as breaks.
  QString shownText, shownTitle;
  bool textVisible = false;
  // The folder requester is a plain dialog with the text label and a file dialog inside it, so the
  // helper looks for QDialog and the parts are found as children.
  WhenShown<QDialog>([&](QDialog* dialog) {
    auto* files = dialog->findChild<QFileDialog*>();
    auto* label = dialog->findChild<QLabel*>("requesterText");
    ASSERT_TRUE(files && label);
    EXPECT_TRUE(files->fileMode() == QFileDialog::Directory);
    shownText = label->text();
    shownTitle = dialog->windowTitle();
    // A label taller than one line of its font has room for the second line, which a label cut to
    // a single line would not.
    textVisible = label->isVisible() && label->height() > label->fontMetrics().height();
    // Accepting the inner file dialog must also close the outer one, or the blocking call below
    // would not return.
    static_cast<QDialog*>(files)->accept();  // as the Choose button does
  });
  EXPECT_EQ(backend().FolderRequester("Select Output Folder:\r\nExisting Skin-Data there will be "
                                      "overwritten!",
                                      folder.Path().string()),
            folder.Folder());
  EXPECT_EQ(shownText, "Select Output Folder:\nExisting Skin-Data there will be overwritten!");
  // The title is the first line of the text without its colon.
  EXPECT_EQ(shownTitle, "Select Output Folder");
  EXPECT_TRUE(textVisible) << "both lines are on show";

  // Rejecting the outer dialog is the cancel path, and it returns an empty string like the file
  // requester.
  WhenShown<QDialog>([&](QDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(backend().FolderRequester("Pick", folder.Path().string()), "");
}

// A full path typed into the open requester as soon as it shows, over the
// start file's selected name, opens that file.
TEST_F(QtRequesters, TypedFullPathOpensTheFile) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "skin");
  std::filesystem::create_directories(folder.Path() / "other");
  for (int i = 0; i < 200; ++i)
    test::WriteText(folder.File("skin/p" + std::to_string(i) + ".bmp"), "");
  test::WriteText(folder.File("skin/top_bg.bmp"), "x");
  test::WriteText(folder.File("other/x.bmp"), "x");
  const QString typed = QString::fromStdString(folder.File("other/x.bmp"));
  QString inField;
  bool typedIn = false;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(field);
    if (!typedIn) {
      typedIn = true;
      QTest::keyClicks(field, typed);
      QTest::qWait(300);  // the dialog reads its folder meanwhile
      inField = field->text();
      QTest::keyClick(field, Qt::Key_Return);
    } else {
      dialog->reject();  // still open: the path was not taken
    }
  });
  timer->start(1);
  const std::string got =
      backend().OpenFileRequester("Choose Top Background-Image", folder.File("skin/top_bg.bmp"),
                                  "Bitmap (*.bmp)|*.bmp|PNG (*.png)|*.png", 0);
  delete timer;
  EXPECT_EQ(inField, typed);
  EXPECT_EQ(got, folder.File("other/x.bmp"));
}

}  // namespace
