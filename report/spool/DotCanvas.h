#pragma once

#include "DotPage.h"
#include "SpoolPageSettings.h"

#include <QImage>
#include <QPainter>
#include <functional>

// A page drawn for a printer of one bit per dot. Its painter comes with antialiasing and text
// antialiasing switched off: the page painter then draws every edge and every glyph in whole dots and
// dithers pictures itself, so that nothing grey is left for the threshold to break into ragged strokes.
// Every one-bit output (a receipt printer's job, the rendered dots of a ticket) draws through one of these,
// so they all get the same dots. The page is drawn in shades of grey, a byte per dot: a fifth of the memory
// of colour pixels to clear and to read back, on a long ticket most of the work.
class DotCanvas {
public:
    ~DotCanvas();
    // A white page as large as the paper the settings name, at `dpi` dots per inch (rounded up). A paper
    // wider than `widest` dots (0: any width goes) is drawn smaller, the whole page scaled alike to that
    // width: its painter scales what is drawn, so text and rules are laid out as on the paper and drawn in
    // whole dots at the smaller size.
    // `dpiDown`, when not 0, is the resolution down the paper where it differs from across (an impact
    // head's): the page is drawn with that aspect, each dot as tall as the head prints it.
    // `twoColours`: the page keeps its colours, so that what is drawn in red can be told from the rest
    // (finishRows with two rows).
    DotCanvas(const SpoolPageSettings& paper, int dpi, int widest = 0, int dpiDown = 0,
              bool twoColours = false);
    DotCanvas(const DotCanvas&) = delete;
    DotCanvas& operator=(const DotCanvas&) = delete;

    QPainter& painter() { return painter_; }
    // Ends the drawing and gives the page's dots (once: the canvas is white again afterwards).
    DotPage finish();
    // The same row by row from the top, each packed as a DotPage row, without keeping the whole page.
    void finishRows(const std::function<void(const uchar*)>& row);
    // The same for a page of two colours: each row's black dots and its red dots (a dot of the red kind:
    // dark, and red well above green and blue). On a page of one colour every dot is black.
    void finishRows(const std::function<void(const uchar* black, const uchar* red)>& rows);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // The paper's size in millimetres, upright.
    static QSizeF paperMillimetres(const SpoolPageSettings& paper);
    // The paper's size in dots at `dpi` (`dpiDown` down the paper, when not 0), each side rounded up.
    static QSize paperDots(const SpoolPageSettings& paper, int dpi, int dpiDown = 0);
    // What a paper is drawn at on a canvas at most `widest` dots wide: 1 when it fits.
    static double scaleToFit(const SpoolPageSettings& paper, int dpi, int widest);
    // The canvas's size for that paper: the paper's dots, or `widest` across and the length scaled alike.
    static QSize canvasDots(const SpoolPageSettings& paper, int dpi, int widest, int dpiDown = 0);

private:
    QImage image_;
    QPainter painter_;
    bool sharedPixels_ = false; // the image is on the process's kept pixels (see DotCanvas.cpp)
    bool whiteAgain_ = false;   // finish() has left every pixel white
    bool twoColours_ = false;
};
