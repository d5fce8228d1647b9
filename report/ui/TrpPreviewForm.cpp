/*
 * Shows the report's prepared pages in a dialog: a tool bar above a scroll area that holds one
 * TrpPreviewPageView, with the preview options deciding which tool bar entries show and which zoom
 * is used first. Every page move goes through setCurrentPage, which clamps the page, moves the
 * view and calls refresh. refresh works out a fit-to-window zoom again when one is chosen, and
 * updateControls then sets the enabled states and page texts. prepareLater runs the page-building
 * callback on a timer so the window shows first, and preparing_ keeps Print disabled until the
 * callback ends. The zoom factor itself lives in the view; the zoom box's index only says whether
 * it is a fixed factor or a fit.
 */
#include "TrpPreviewForm.h"

#include "TrpPreviewPageView.h"
#include "core/TrpErrorBox.h"
#include "model/TrpReport.h"
#include "output/TrpPageSource.h"
#include "output/TrpReportPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The zoom box's entries; the last two fit the page to the window.
const double zooms[] = {0.25, 0.5, 0.75, 1, 1.5, 2};
// The two fit entries come after the six fixed factors, and zoomChosen and refresh treat any index
// from pageWidthEntry up as a fit, so these must stay after the last index of zooms.
constexpr int pageWidthEntry = 6;
constexpr int wholePageEntry = 7;

// The bar takes ownership of the button, so callers keep only the pointer for connecting and
// enabling.
QToolButton* toolButton(QToolBar* bar, const QString& text, const char* name) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setObjectName(QLatin1String(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// A tool bar shows its widgets by their actions: hiding the widget itself is undone at the next layout.
void showOnBar(QToolBar* bar, QWidget* widget, bool shown) {
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == widget) {
            action->setVisible(shown);
        }
    }
}

} // namespace

TrpPreviewForm::TrpPreviewForm(TrpReport& report, const TrpPageSource& pages, QWidget* parent)
    : QDialog(parent), report_(report), pages_(pages) {
    setObjectName(QStringLiteral("TrpPreviewForm"));
    const QString name = report.ReportOptions().Name;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Preview") : name);
    setModal(report.PreviewOptions().Modal);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    const int buttons = report.PreviewOptions().Buttons;
    print_ = toolButton(bar, QStringLiteral("Print"), "btn_Print");
    showOnBar(bar, print_, buttons & pbPrint);
    bar->addSeparator();
    zoom_ = new QComboBox;
    zoom_->setObjectName(QStringLiteral("cb_Zoom"));
    zoom_->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                     QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                     QStringLiteral("Page width"), QStringLiteral("Whole page")});
    // addWidget returns the widget's action, so visibility is set on that action for the same
    // reason showOnBar exists.
    bar->addWidget(zoom_)->setVisible(buttons & pbZoom);
    bar->addSeparator();
    first_ = toolButton(bar, QStringLiteral("First"), "btn_First");
    prior_ = toolButton(bar, QStringLiteral("Prior"), "btn_Prior");
    pageEdit_ = new QLineEdit;
    pageEdit_->setObjectName(QStringLiteral("edt_Page"));
    pageEdit_->setMaximumWidth(50);
    // The validator only limits what can be typed; setCurrentPage still clamps, so typing 500 on a
    // 12-page report shows page 12.
    pageEdit_->setValidator(new QIntValidator(1, 99999, pageEdit_));
    bar->addWidget(pageEdit_);
    pageCount_ = new QLabel;
    pageCount_->setObjectName(QStringLiteral("lbl_PageCount"));
    bar->addWidget(pageCount_);
    next_ = toolButton(bar, QStringLiteral("Next"), "btn_Next");
    last_ = toolButton(bar, QStringLiteral("Last"), "btn_Last");
    // One bit shows or hides all six navigation widgets together.
    for (QWidget* w : std::initializer_list<QWidget*>{first_, prior_, pageEdit_, pageCount_, next_, last_}) {
        showOnBar(bar, w, buttons & pbNavigator);
    }
    bar->addSeparator();
    close_ = toolButton(bar, QStringLiteral("Close"), "btn_Close");
    // The sense is inverted here: Close shows unless pbNoClose is set.
    showOnBar(bar, close_, !(buttons & pbNoClose));

    // setWidget makes the scroll area the view's parent; the view gives itself a fixed size, so
    // the scroll area scrolls whenever the page is larger than the window.
    view_ = new TrpPreviewPageView(pages);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("ScrollArea"));
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll_, 1);

    connect(print_, &QToolButton::clicked, this, &TrpPreviewForm::print);
    // activated fires only on a user's choice, not on setCurrentIndex, which is why the fixed-zoom
    // branch below also sets the view's zoom itself.
    connect(zoom_, &QComboBox::activated, this, &TrpPreviewForm::zoomChosen);
    connect(first_, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
    connect(prior_, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { setCurrentPage(pages_.pageCount()); });
    connect(pageEdit_, &QLineEdit::returnPressed, this,
            [this] { setCurrentPage(pageEdit_->text().toInt()); });
    connect(close_, &QToolButton::clicked, this, &TrpPreviewForm::close);

    // The fit entries only set the box's index here; their factor is worked out when refresh runs,
    // after the pages and the viewport size exist.
    switch (report.PreviewOptions().ZoomMode) {
    case TrpZoomMode::zmWholePage:
        zoom_->setCurrentIndex(wholePageEntry);
        break;
    case TrpZoomMode::zmPageWidth:
        zoom_->setCurrentIndex(pageWidthEntry);
        break;
    default: {
        // A zoom of zero or below means 100%. When no entry matches within 1e-6, the box shows
        // entry 3 ("100%") while the view still draws at the wanted factor, so Zoom 1.25 shows
        // "100%" but draws at 125%.
        const double wanted = report.PreviewOptions().Zoom > 0 ? report.PreviewOptions().Zoom : 1;
        int entry = 3;
        for (int i = 0; i < 6; ++i) {
            if (std::abs(zooms[i] - wanted) < 1e-6) {
                entry = i;
            }
        }
        zoom_->setCurrentIndex(entry);
        view_->setZoom(wanted);
        break;
    }
    }
    resize(800, 600);
    // With no pages yet, the count and the current page are both 0, so every navigation button
    // starts disabled.
    updateControls();
}

void TrpPreviewForm::showModal(TrpReport& report, const TrpPageSource& pages,
                               const std::function<void()>& prepare) {
    // The form lives on the stack, so it is destroyed as soon as exec returns; its parent is
    // whichever window is active.
    TrpPreviewForm form(report, pages, QApplication::activeWindow());
    if (report.PreviewOptions().Maximized) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
    }
    // The timer armed here only fires once exec runs its event loop, so the window is already
    // visible when prepare runs.
    form.prepareLater(prepare);
    form.exec();
}

// Without a callback, the pages are taken as already prepared and shown at once.
void TrpPreviewForm::prepareLater(std::function<void()> prepare) {
    if (!prepare) {
        refresh();
        return;
    }
    preparing_ = true;
    updateControls();
    // An exception derived from std::exception is shown in an error box rather than escaping the
    // event loop; the form then still goes to page 1, showing whatever pages exist.
    QTimer::singleShot(50, this, [this, prepare = std::move(prepare)] {
        try {
            prepare();
        } catch (const std::exception& e) {
            TrpErrorBox::show(QString::fromUtf8(e.what()));
        }
        preparing_ = false;
        setCurrentPage(1);
    });
}

int TrpPreviewForm::currentPage() const {
    // The view keeps a zero-based index, so index 4 is page 5.
    return pages_.pageCount() == 0 ? 0 : view_->page() + 1;
}

void TrpPreviewForm::setCurrentPage(int page) {
    const int count = pages_.pageCount();
    // std::max(1, count) keeps the clamp range valid when there are no pages. Prior on page 1 asks
    // for 0 and gets 1; asking for 13 of 12 pages gives 12.
    view_->setPage(std::clamp(page, 1, std::max(1, count)) - 1);
    refresh();
}

double TrpPreviewForm::Zoom() const {
    return view_->zoom();
}

void TrpPreviewForm::refresh() {
    // Fit zooms are worked out again because the new page may have another paper size; setZoom
    // already refreshes the view, so the view is refreshed directly only for fixed zooms.
    if (zoom_->currentIndex() >= pageWidthEntry) {
        zoomChosen(zoom_->currentIndex());
    } else {
        view_->refresh();
    }
    updateControls();
}

void TrpPreviewForm::zoomChosen(int index) {
    if (index < pageWidthEntry) {
        view_->setZoom(zooms[index]);
        return;
    }
    // The room is the viewport less the view's Desk margin on both sides. With 700 pixels of room
    // across and a paper 1400 pixels wide, byWidth is 0.5. Whole page takes the smaller ratio so
    // both sides fit. If the viewport is smaller than the margins, the ratio turns negative and
    // the 0.05 floor applies.
    const QSizeF paper = view_->paperSize();
    if (paper.isEmpty()) {
        return;
    }
    const QSize room =
        scroll_->viewport()->size() - QSize(2 * TrpPreviewPageView::Desk, 2 * TrpPreviewPageView::Desk);
    const double byWidth = room.width() / paper.width();
    const double byHeight = room.height() / paper.height();
    view_->setZoom(std::max(0.05, index == pageWidthEntry ? byWidth : std::min(byWidth, byHeight)));
}

void TrpPreviewForm::print() {
    try {
        // currentPage is 0 without pages, so the printer is told page 1 at least; errors are shown
        // rather than leaving the slot.
        TrpReportPrinter::print(report_, pages_, std::max(1, currentPage()));
    } catch (const std::exception& e) {
        TrpErrorBox::show(QString::fromUtf8(e.what()));
    }
}

void TrpPreviewForm::updateControls() {
    const int count = pages_.pageCount();
    const int current = currentPage();
    // Print stays off while prepare runs and when there is nothing to print; with 0 pages, 0 > 1
    // and 0 < 0 are both false, so all four navigation buttons are off.
    print_->setEnabled(!preparing_ && count > 0);
    first_->setEnabled(current > 1);
    prior_->setEnabled(current > 1);
    next_->setEnabled(current < count);
    last_->setEnabled(current < count);
    pageEdit_->setText(QString::number(current));
    pageCount_->setText(QStringLiteral(" of %1 ").arg(count));
}
