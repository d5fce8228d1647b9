#pragma once

#include "DotPage.h"
#include "EscPosSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Turns pages of dots into the ESC/POS a receipt printer takes: ESC @ to start from the printer's defaults
// and the kitchen's call (the buzzer or the bell, when the queue has one), then per page its rows as GS v 0
// raster images of at most the queue's band of rows, every row exactly as wide as the head, and the cut.
// A page narrower than the head is centred on it (DotCanvas draws a wider ticket at the head's width). Blank
// rows above the first printed row and below the last are left out beyond the queue's margin; paper fed
// before the cut goes as blank rows too, so that its length is the head's dots whatever the printer's motion
// unit. For an impact head the rows go as column images of one pass of its 8 pins (ESC * mode 0), each
// followed by a line feed of exactly that pass's height (ESC 3 sets it once, in the head's motion units),
// printed in one direction (ESC U 1) so that the passes line up; a blank pass is only fed. On a black and
// red ribbon a pass's red dots go first, in red (ESC r 1, the image, CR to print it without feeding, ESC r
// 0), then its black dots and the feed.
class EscPosEncoder {
public:
    // Starts a document (ESC @, then the call).
    explicit EscPosEncoder(const EscPosSettings& settings);

    // A page of `width` x `height` dots follows, row by row from the top: addRow() exactly `height` times,
    // then endPage(). Rows are packed as DotPage rows are.
    void beginPage(int width, int height);
    void addRow(const uchar* dots) { addRow(dots, nullptr); }
    // A row of two colours (a red ribbon's queue): `red` the dots to print in red (nullptr: none).
    void addRow(const uchar* dots, const uchar* red);
    // The trailing margin, the feed and the cut after the page.
    void endPage();
    // The document so far; the encoder is empty afterwards.
    QByteArray take() { return std::exchange(out_, QByteArray()); }

    static QByteArray encode(const QList<DotPage>& pages, const EscPosSettings& settings);

    // How a ticket `widthMm` wide (`pageWidth` dots at the queue's resolution) sits on the queue's head, for
    // the operator; empty when it fills the head exactly.
    static QString fitting(const QString& queue, double widthMm, int pageWidth,
                           const EscPosSettings& settings);

    // Whether a document is whole ESC/POS as encode() makes it (or made it in earlier versions): every
    // command complete, every raster image with all its rows, nothing after the last command. An archived
    // copy cut short fails this.
    static bool isWholeDocument(const QByteArray& document);
    // The width in dots of the document's first raster image (0 when it has none).
    static int headDots(const QByteArray& document);

private:
    void appendRow(const uchar* dots, const uchar* red = nullptr); // nullptr: a blank row
    // A page row placed on the head, as wide as the head, appended to `to` (nullptr: a blank row).
    void appendHeadRow(QByteArray& to, const uchar* dots) const;
    void appendBlankRows(int count);
    void closeBand();
    void appendPass(); // an impact head's pass of 8 rows, from passRows_

    EscPosSettings settings_;
    int headBytes_;
    int margin_; // blank rows kept above and below the print; -1: every row is sent
    QByteArray out_;
    int pageBytes_ = 0;
    int offset_ = 0;       // dots between the head's left edge and the page's
    int pendingBlank_ = 0; // blank rows held back: they are sent only if a printed row follows
    bool printed_ = false; // the page has had a printed row
    qsizetype band_ = -1;  // where the open band's command starts in the document
    int bandRows_ = 0;
    bool impact_ = false;
    QByteArray passRows_; // an impact head's rows of the pass being gathered, headBytes_ each
    QByteArray passRed_;  // the same rows' red dots, on a red ribbon's queue
};
