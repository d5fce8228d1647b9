#pragma once

#include <QString>
#include <functional>
#include <optional>

// How a receipt printer's queue wants its tickets: the dots its head prints across and its resolution, the
// cut after each ticket and any paper fed before it, the blank paper kept around the print, the buzzer that
// calls the kitchen and the height of the raster bands. The operator sets them on the queue in the print
// scheduler (veloria-head, veloria-ribbon, veloria-dots, veloria-dpi, veloria-dpi-down, veloria-cut,
// veloria-feed in dot rows or veloria-feed-mm, veloria-trim, veloria-beep, veloria-beeper, veloria-band),
// where they outlast restarts.
struct EscPosSettings {
    // A thermal head prints raster images (GS v 0) of many rows at once. An impact head (a 9-pin
    // dot-matrix kitchen printer) has no raster command: it prints column images of 8 dots a pass of its
    // head (ESC * mode 0), at resolutions of its own across and down.
    enum class Head { Thermal, Impact };
    // Partial and Full feed the paper to the cutter and cut there (GS V 66 / GS V 65): the printer knows
    // how far its blade sits above the head. PartialHere and FullHere cut where the paper stands (GS V 1 /
    // GS V 0), for printers whose command set has only that cut; the feed then has to carry the last line
    // past the blade.
    enum class Cut { Partial, Full, PartialHere, FullHere, None };
    // How the kitchen is called: the buzzer's ESC ( A function 48, the buzzer's ESC B, or a bell wired to
    // the drawer port pulsed with ESC p.
    enum class Beeper { Function48, EscB, DrawerBell };

    // 72 mm at 203 dpi: the printable width of an 80 mm head.
    static constexpr int DefaultDots = 576;
    static constexpr int DefaultDpi = 203;
    // Paper fed after the print when the cut leaves the last line under the blade or the tear bar: on common
    // printers the blade sits 12 to 15 mm above the print line.
    static constexpr double FeedWithoutCutterFeed = 15;
    static constexpr double DefaultTrim = 2;
    // The tallest raster image sent in one command. A band's height goes in two bytes, but cheap printers
    // read only the low one or keep no more than 255 rows of an image: 256 rows reach them as none at all.
    // 255 keeps the high byte zero for every band and the fewest commands (each one a short pause in the
    // paper's motion on some printers).
    static constexpr int DefaultBand = 255;
    // The common 76 mm 9-pin impact head, from the makers' references: 200 dots over 63.5 mm across (80
    // dpi, single density), 8 pins a pass at 1/72 inch, the paper advanced 16 motion units of 1/144 inch a
    // pass.
    static constexpr int ImpactDots = 200;
    static constexpr int ImpactDpi = 80;
    static constexpr int ImpactDpiDown = 72;
    static constexpr int ImpactBand = 8;
    static constexpr int ImpactMotionUnitsPerInch = 144;

    Head head = Head::Thermal;

    int dots = DefaultDots;
    int dpi = DefaultDpi;
    int dpiDown = 0; // down the paper, where the head's differs from across (0: the same)
    Cut cut = Cut::Partial;
    double feed = 0;                          // millimetres of blank paper after the print, before the cut
    std::optional<double> trim = DefaultTrim; // millimetres of blank paper kept above and below the print;
                                              // nothing: the page is sent as laid out
    int beeps = 0;
    Beeper beeper = Beeper::Function48;
    int band = DefaultBand;
    // An impact head with a black and red ribbon: what a template draws in red prints in red, in a pass of
    // its own (ESC r 1) before the black one. A thermal head prints red as black.
    bool red = false;

    bool operator==(const EscPosSettings&) const = default;

    // The head's dots per inch down the paper.
    int verticalDpi() const { return dpiDown > 0 ? dpiDown : dpi; }
    // The blank dot rows `millimetres` make at the head's resolution down the paper.
    int rows(double millimetres) const;

    // Reads the settings from a queue's options (`option` gives an option's value, empty when it is not
    // set); an option not set keeps its default. A value the printer cannot be driven with raises
    // SpoolError naming the queue, the option and what it takes.
    static EscPosSettings fromQueueOptions(const QString& queue,
                                           const std::function<QString(const char*)>& option);
};
