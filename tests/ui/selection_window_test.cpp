// The examinee list and the selection tools on the real main window: the
// buttons, the find box, clicks on rows and on column headers.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "tests/support/main_window_fixture.h"

namespace zorv::ui {
namespace {

using testing::ValidRecord;

class SelectionWindowTest : public testing::MainWindowFixture {
  protected:
    SelectionWindowTest() {
        Open(WriteFile(
            "six.dat",
            {ValidRecord("000000004", "MARY", "SMITH", "J"),
             ValidRecord("000000002", "JOHN", "DOE"), ValidRecord("000000006", "ANN", "SMITHERS"),
             ValidRecord("000000001", "REX", "LEE"), ValidRecord("000000005", "JOSE", "MU\xD1OZ"),
             ValidRecord("000000003", "EVE", "SMITH")}));
        window.show();
    }

    ExamineeListWidget& List() { return window.examineeList(); }

    void ClickRow(int row) {
        const QRect place = List().visualRect(List().model()->index(row, 2));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    }

    void ClickHeader(int column) {
        QHeaderView* header = List().horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }

    void Find(const QString& text) {
        window.FindTextBox().setText(text);
        window.FindButton().click();
    }

    // The marks of the rows in list order ("x" or "-").
    std::string Marks() {
        std::string marks;
        for (const auto& row : Rows()) {
            marks += IsMarked(row) ? 'x' : '-';
        }
        return marks;
    }

    // The IDs of the rows in list order, last digit only.
    std::string Order() {
        std::string order;
        for (const auto& row : Rows()) {
            order += ListRowColumn(row, 1).back();
        }
        return order;
    }
};

TEST_F(SelectionWindowTest, TheListShowsThreeColumnsAndHidesTheKey) {
    QAbstractItemModel& model = *List().model();
    ASSERT_EQ(model.columnCount(), 4);
    const char* headers[] = {"Selected", "Identification #", "Name", "UniqueID"};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(),
                  QString::fromLatin1(headers[column]));
    }
    EXPECT_FALSE(List().isColumnHidden(0));
    EXPECT_FALSE(List().isColumnHidden(2));
    EXPECT_TRUE(List().isColumnHidden(3));
    EXPECT_EQ(List().columnWidth(0), 65);
    EXPECT_EQ(List().columnWidth(1), 95);
    EXPECT_EQ(List().geometry(), QRect(16, 127, 377, 285));
    EXPECT_EQ(List().objectName(), QStringLiteral("MList1"));
    EXPECT_EQ(model.index(4, 2).data().toString(), QString::fromUtf8("Jose Muñoz"));
    EXPECT_EQ(model.index(4, 1).data().toString(), QStringLiteral("000000005"));
    EXPECT_EQ(model.index(4, 3).data().toString(), QStringLiteral("000000005-5"));
    EXPECT_EQ(model.index(4, 0).data().toString(), QString());
    window.SelectAllButton().click();
    EXPECT_EQ(model.index(4, 0).data().toString(), QStringLiteral("x"));
}

TEST_F(SelectionWindowTest, SelectAllClearAllAndInvertSelection) {
    window.SelectAllButton().click();
    EXPECT_EQ(Marks(), "xxxxxx");
    EXPECT_EQ(HighlightedRows().size(), 6u);
    EXPECT_TRUE(window.BeginProfilingButton().isEnabled());
    window.ClearAllButton().click();
    EXPECT_EQ(Marks(), "------");
    EXPECT_TRUE(HighlightedRows().empty());
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());

    ClickRow(1);
    window.InvertSelectionButton().click();
    EXPECT_EQ(Marks(), "x-xxxx");
    EXPECT_EQ(HighlightedRows(), (std::vector<std::int32_t>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(window.BeginProfilingButton().isEnabled());
    window.InvertSelectionButton().click();
    EXPECT_EQ(Marks(), "-x----");
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{1});
    window.InvertSelectionButton().click();
    window.InvertSelectionButton().click();
    EXPECT_EQ(Marks(), "-x----");
    EXPECT_EQ(Rows()[1], "x:000000002:John Doe:000000002-2");
}

TEST_F(SelectionWindowTest, FindWalksThroughTheMatchesAndStartsOver) {
    const std::vector<std::int32_t> expected[] = {{0}, {2}, {5}, {}, {0}};
    const std::int32_t positions[] = {1, 3, 6, 0, 1};
    for (std::size_t press = 0; press < 5; ++press) {
        SCOPED_TRACE(press);
        Find(QStringLiteral("smith"));
        EXPECT_EQ(HighlightedRows(), expected[press]);
        EXPECT_EQ(window.FindPosition(), positions[press]);
    }
    EXPECT_EQ(Marks(), "------");
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());

    // The hidden key is searched too, and the found row is brought into view.
    Find(QStringLiteral("-5"));
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{4});
    EXPECT_TRUE(
        List().viewport()->rect().intersects(List().visualRect(List().model()->index(4, 1))));
    EXPECT_EQ(window.FindPosition(), 5);
    // A new text goes on from there: nothing after row 4, then from the top.
    Find(QString::fromUtf8("MUÑOZ"));
    EXPECT_TRUE(HighlightedRows().empty());
    Find(QString::fromUtf8("MUÑOZ"));
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{4});

    // An empty find box changes nothing.
    Find(QString());
    window.SelectButton().click();
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{4});
    EXPECT_EQ(Marks(), "------");
}

TEST_F(SelectionWindowTest, SelectMarksTheMatchesAndKeepsOtherMarks) {
    ClickRow(3);
    window.FindTextBox().setText(QStringLiteral("SMITH"));
    window.SelectButton().click();
    EXPECT_EQ(Marks(), "x-xx-x");
    EXPECT_EQ(HighlightedRows(), (std::vector<std::int32_t>{0, 2, 5}));
    EXPECT_TRUE(window.BeginProfilingButton().isEnabled());

    window.ClearAllButton().click();
    window.FindTextBox().setText(QStringLiteral("nobody"));
    window.SelectButton().click();
    EXPECT_EQ(Marks(), "------");
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
}

TEST_F(SelectionWindowTest, AClickOnARowTogglesItsMark) {
    ClickRow(2);
    EXPECT_EQ(List().CurrentRow(), 2);
    EXPECT_EQ(Marks(), "--x---");
    EXPECT_TRUE(window.BeginProfilingButton().isEnabled());
    window.SelectAllButton().click();
    ClickRow(2);
    EXPECT_EQ(Marks(), "xx-xxx");
    EXPECT_FALSE(List().Highlighted(2));
    EXPECT_TRUE(List().Highlighted(1));
    window.ClearAllButton().click();
    ClickRow(4);
    ClickRow(4);  // the last marked row: nothing is marked any more
    EXPECT_EQ(Marks(), "------");
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
    // Space on the current row toggles it as a click does.
    QTest::keyClick(&List(), Qt::Key_Space);
    EXPECT_EQ(Marks(), "----x-");
}

TEST_F(SelectionWindowTest, HeaderClicksSortWithAndWithoutMarks) {
    // "Selected" with nothing marked does nothing (and counts as the same
    // column as before, since LastSortColumn starts at 0).
    ClickHeader(0);
    EXPECT_EQ(Order(), "426153");
    EXPECT_EQ(List().SortKeys(), "");
    EXPECT_EQ(window.LastSortColumn(), 0);

    ClickHeader(2);  // by name, then again reversed, then ascending again
    EXPECT_EQ(List().SortKeys(), "2a 1a");
    EXPECT_EQ(Order(), "632541");  // Ann, Eve, John, Jose, Mary, Rex
    ClickHeader(2);
    EXPECT_EQ(List().SortKeys(), "2d 1a");
    EXPECT_EQ(Order(), "145236");
    ClickHeader(2);
    EXPECT_EQ(List().SortKeys(), "2a 1a");
    EXPECT_EQ(window.LastSortColumn(), 2);

    ClickHeader(1);
    EXPECT_EQ(List().SortKeys(), "1a 2a");
    EXPECT_EQ(Order(), "123456");

    // Marked rows first, then last; marks and highlights go with their rows.
    ClickRow(4);
    ClickRow(1);
    window.FindTextBox().setText(QStringLiteral("000000005"));
    window.FindButton().click();
    ClickHeader(0);
    EXPECT_EQ(List().SortKeys(), "0d 1a");
    EXPECT_EQ(Order(), "251346");
    EXPECT_EQ(Marks(), "xx----");
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{1});
    ClickHeader(0);
    EXPECT_EQ(List().SortKeys(), "0a 1a");
    EXPECT_EQ(Order(), "134625");
    EXPECT_EQ(Marks(), "----xx");
    EXPECT_EQ(Rows()[5], "x:000000005:Jose Mu\xF1oz:000000005-5");
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{5});
    // The UniqueID still finds each row's examinee.
    for (const auto& row : Rows()) {
        const auto* sheet = window.examineeCollection().Find(std::string(ListRowUniqueID(row)));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->ID(), ListRowColumn(row, 1));
    }
}

// After an Open and after a sort the list shows its first row; a highlighted
// examinee is scrolled into view; the header shows the sort; a marked row is
// bold and checked for assistive technology, with no check box drawn.
TEST_F(SelectionWindowTest, TheListShowsItsFirstRowTheSortAndTheMarks) {
    Open(WriteFile("many.dat", tools::GenerateValidRecords(200, 5)));
    ASSERT_EQ(List().RowCount(), 200);
    QApplication::processEvents();
    QScrollBar* scroll = List().verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(List().horizontalHeader()->sortIndicatorSection(), -1);

    List().SetHighlight(150, true);
    const QRect shown = List().viewport()->rect();
    EXPECT_TRUE(shown.contains(List().visualRect(List().model()->index(150, 1))));
    ASSERT_GT(scroll->value(), 0);
    List().SetHighlight(150, false);

    ClickHeader(2);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(List().horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(List().horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickHeader(2);
    EXPECT_EQ(List().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    scroll->setValue(scroll->maximum());
    ASSERT_GT(scroll->value(), 0);
    Open(WriteFile("many.dat", tools::GenerateValidRecords(200, 6)));
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(List().horizontalHeader()->sortIndicatorSection(), -1);

    ClickRow(0);
    const QModelIndex marked = List().model()->index(0, 0);
    const QModelIndex unmarked = List().model()->index(1, 0);
    EXPECT_TRUE(marked.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(unmarked.data(Qt::FontRole).value<QFont>().bold());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&List());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    QAccessibleInterface* first = list->tableInterface()->cellAt(0, 0);
    QAccessibleInterface* second = list->tableInterface()->cellAt(1, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->state().checkable);
    EXPECT_TRUE(first->state().checked);
    EXPECT_FALSE(second->state().checked);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("x"));
    // Space on the current row, the one the frame shows, unmarks it again.
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_Space);
    EXPECT_FALSE(IsMarked(List().RowText(0)));
    EXPECT_EQ(List().model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(SelectionWindowTest, ANewFileClearsMarksAndHighlightsButKeepsFindPosition) {
    window.SelectAllButton().click();
    Find(QStringLiteral("smith"));
    Find(QStringLiteral("smith"));
    EXPECT_EQ(window.FindPosition(), 3);
    Open(WriteFile("two.dat", {ValidRecord("000000009", "ZOE", "SMITH"),
                               ValidRecord("000000008", "AL", "SMITH")}));
    EXPECT_EQ(Marks(), "--");
    EXPECT_TRUE(HighlightedRows().empty());
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
    EXPECT_EQ(window.FindPosition(), 3);
    // From position 3 of two rows nothing is found; the next Find starts over.
    Find(QStringLiteral("smith"));
    EXPECT_TRUE(HighlightedRows().empty());
    Find(QStringLiteral("smith"));
    EXPECT_EQ(HighlightedRows(), std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace zorv::ui
