// Every window at the fonts this machine has (on a fresh Debian: DejaVu in
// place of Tahoma and Calibri): no label, button, check box or combo box entry
// is cut, and no two visible controls overlap. CTest runs this program once at
// scale factor 1 and once at 2.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "MainWindowTestFixture.h"
#include "mainwindow/TrafficPanel.h"
#include "translations/Translations.h"

namespace nimbrel::test {
namespace {

// The room a control's text needs, measured independently of the window code:
// the widgets' own size hints, and for push buttons the style's margins
// without its minimum width.
int neededWidth(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        const QStyle* style = button->style();
        return button->fontMetrics().horizontalAdvance(text) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    return control->sizeHint().width();
}

bool walked(const QWidget* widget) {
    return (qobject_cast<const QLabel*>(widget) &&
            !qobject_cast<const QLabel*>(widget)->text().isEmpty()) ||
           (qobject_cast<const QAbstractButton*>(widget) &&
            !qobject_cast<const QAbstractButton*>(widget)->text().isEmpty()) ||
           qobject_cast<const QComboBox*>(widget);
}

// The content a scroll area shows that holds `widget`, if any.
const QWidget* scrolledContent(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const auto* scroll = qobject_cast<const QScrollArea*>(up);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(widget))
            return scroll->widget();
    }
    return nullptr;
}

// A control that takes a place of its own in the window, not a part of a
// composite widget (a combo box's list, a scroll area's bars); the content
// of a scroll area is placed controls like any others.
bool placed(const QWidget* widget, const QWidget* window) {
    if (widget->objectName().startsWith(QLatin1String("qt_"))) return false;
    const QWidget* content = scrolledContent(widget);
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        const auto* scroll = qobject_cast<const QScrollArea*>(up);
        if (content && scroll && scroll->widget() == content) continue;
        if (qobject_cast<const QComboBox*>(up) || up->inherits("QAbstractScrollArea") ||
            up->inherits("QMenuBar"))
            return false;
    }
    return widget->isVisibleTo(window);
}

bool isControl(const QWidget* widget) {
    return qobject_cast<const QFrame*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

QString nameOf(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text);
}

QStringList textProblems(QWidget* window) {
    QStringList problems;
    std::vector<const QWidget*> controls;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!placed(widget, window)) continue;
        if (walked(widget)) {
            const int needed = neededWidth(widget);
            const int height = widget->fontMetrics().height();
            if (needed > widget->width() || height > widget->height())
                problems << QStringLiteral("%1 needs %2x%3, has %4x%5")
                                .arg(nameOf(widget))
                                .arg(needed)
                                .arg(height)
                                .arg(widget->width())
                                .arg(widget->height());
        }
        if (isControl(widget)) controls.push_back(widget);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                problems << QStringLiteral("%1 overlaps %2").arg(nameOf(a), nameOf(b));
        }
    }
    // Every child inside its window, or inside the content that scrolls in it.
    for (const QWidget* control : controls) {
        const QWidget* content = scrolledContent(control);
        const QWidget* within = content ? content : window;
        const QRect r(control->mapTo(within, QPoint(0, 0)), control->size());
        if (!within->rect().contains(r))
            problems << QStringLiteral("%1 sticks out of the window").arg(nameOf(control));
    }
    return problems;
}

#define EXPECT_NO_PROBLEMS(window)                                             \
    do {                                                                       \
        const QStringList problems = textProblems(window);                     \
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString(); \
    } while (false)

// CTest runs this program in English and, with NIMBREL_TEST_LANGUAGE=de, in
// German, whose texts are often a third longer.
class TextFitTest : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        const QString language = qEnvironmentVariable("NIMBREL_TEST_LANGUAGE");
        if (language.isEmpty()) return;
        ASSERT_EQ(installTranslations(*qApp, {language},
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
                  language);
    }
};

TEST_F(TextFitTest, MainWindowFitsItsTextsInBothConnectCaptionsAndWidestCounts) {
    storeProfiles(2);
    create();
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    EXPECT_NO_PROBLEMS(form1.get());

    // The captions the window shows later, at their widest.
    form1->Button_Connect->setText(QCoreApplication::translate("nimbrel::TForm1", "Disconnect"));
    form1->Panel_NetworkXmt->showCount(QStringLiteral("Xmt=1023.99 MB"), QColor());
    form1->Panel_NetworkRcv->showCount(QStringLiteral("Rcv=1023.99 MB"), QColor());
    EXPECT_NO_PROBLEMS(form1.get());
}

TEST_F(TextFitTest, ProfileNameTooLongForTheListIsItsTooltip) {
    storeProfiles(2);
    tConnectionProfile p = NewConnectionProfile();
    p.Name = QStringLiteral("The receiver in the living room, upstairs by the window");
    SaveConnectionProfile(1, p);
    create();
    form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
    QComboBox* list = form1->ComboBox_Profile;
    EXPECT_EQ(list->toolTip(), QString());
    list->setCurrentIndex(1);
    EXPECT_EQ(list->toolTip(), p.Name);
    list->setCurrentIndex(0);
    EXPECT_EQ(list->toolTip(), QString());
}

TEST_F(TextFitTest, ProfilesWindowFitsItsTexts) {
    ProfileCount = 1;
    ConnectionProfiles[0] = NewConnectionProfile();
    TForm3 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_NO_PROBLEMS(&form);
    // Every entry of both mode lists, not only the shown one.
    for (const QComboBox* combo : {form.ComboBox_RemoteMode, form.ComboBox_PowerOnMode}) {
        ASSERT_GT(combo->count(), 0);
        for (int i = 0; i < combo->count(); ++i) {
            const int text = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            EXPECT_LT(text, combo->width() - 20) << combo->itemText(i).toStdString();
        }
    }
    form.hide();
}

TEST_F(TextFitTest, AutoConnectorShowsItsLongestRowWhole) {
    ProfileCount = 1;
    CurrentProfile = 0;
    ConnectionProfiles[0] = NewConnectionProfile();
    TForm2 form;
    form.show();
    form.Timer1->stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_NO_PROBLEMS(&form);
    // The longest texts a row shows: a countdown from the largest time-out a
    // profile holds, with the cross in front.
    QTreeWidget* list = form.ListView1;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const auto rowText = [](const char* text) {
        const QString shown = QCoreApplication::translate("nimbrel::AutoConnector", text);
        return shown.contains(QLatin1String("%1")) ? shown.arg(QStringLiteral("2147483647"))
                                                   : shown;
    };
    const QString longest[] = {rowText("  Waiting for Corvix"),
                               rowText("  Waiting for Toppy (%1\")"),
                               rowText("  Waiting for Nimbrel (%1\")")};
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        item->setText(0, longest[row]);
        item->setIcon(0, form.ImageList1[1]);
    }
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect shown = list->visualItemRect(item);
        const int needed =
            list->fontMetrics().horizontalAdvance(item->text(0)) + list->iconSize().width() + 8;
        EXPECT_LE(needed, shown.width()) << longest[row].toStdString();
        EXPECT_LE(shown.right(), list->viewport()->width()) << longest[row].toStdString();
    }
    EXPECT_NO_PROBLEMS(&form);
    form.reject();
}

}  // namespace
}  // namespace nimbrel::test
