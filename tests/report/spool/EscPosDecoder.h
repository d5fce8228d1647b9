#pragma once

#include "DotPage.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// Reads back what a receipt printer would make of an ESC/POS document, from the commands' published
// definitions and independently of the encoder: the raster images stacked into one picture of dots, the
// height of each image, and what every other command does, said in words. Anything it does not know is an
// error.
struct DecodedEscPos {
    bool initialises = false; // starts with ESC @
    int width = 0;            // dots per row; every image must have it
    QList<int> bandRows;
    DotPage dots;
    QStringList before; // what the commands between ESC @ and the first image do
    QStringList after;  // what the commands after the last image do
    QByteArray head;    // the bytes between ESC @ and the first image
    QByteArray tail;    // the bytes after the last raster image
    // Paper fed by a length in the printer's own motion unit (ESC J n, or GS V 65/66 n with n > 0, before
    // any GS P has set the unit): its length depends on the printer.
    int printerUnitFeeds = 0;
    QString error; // empty when the document is well formed
};

DecodedEscPos decodeEscPos(const QByteArray& document);

// What a 9-pin impact printer makes of a document, from its command reference: ESC * column images in the
// 8-dot modes (a byte per column, the top pin in the high bit) printed where the paper stands, LF printing
// and feeding the line spacing ESC 3 set (in 1/144 inch; the pins 1/72 inch apart), CR printing without a
// feed, ESC r choosing the ribbon's colour for what is printed next, ESC U, the cut, the
// drawer pulse. A command such a printer lacks (a raster or graphics image, a 24-dot column image) is an
// error, as it would print stray characters and random dots.
struct DecodedImpact {
    int width = 0;  // the widest image, in dots
    int passes = 0; // images printed
    bool unidirectional = false;
    DotPage dots;      // the paper's dots at 72 rows an inch, from the first feed to the last (black)
    DotPage red;       // the dots printed in the second colour (ESC r 1), on a page as large
    QStringList after; // what the commands after the last image do
    QString error;     // empty when the printer would print it as meant
};

DecodedImpact decodeImpact(const QByteArray& document);

// `page` as a head `dots` wide prints it: centred when narrower, its left part when wider.
DotPage placedOnHead(const DotPage& page, int dots);

// The ink of `page` between columns `left` and `right` (excluded): one box for each run of rows with ink
// there, top to bottom.
QList<QRect> inkRuns(const DotPage& page, int left, int right);

// `page` without its blank rows above the first printed row and below the last.
DotPage printedRows(const DotPage& page);

// Where a head's print of a ticket (`printed`: its dots as decoded, blank rows above and below trimmed or
// not) differs from the ticket's own dots (`reference`, as wide as its paper) scaled by `scale` and moved
// `offset` dots right: a column of ink in one without ink within `tolerance` dots in the other, or, right
// of `fromColumn` (in the reference's dots), runs of ink rows that are not the reference's scaled (the
// same number of runs, each edge within `tolerance`). Empty when they agree.
QString scaledLayoutDifference(const DotPage& printed, const DotPage& reference, double scale, int offset,
                               int fromColumn, int tolerance = 2);
