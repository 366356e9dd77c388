#pragma once
// UXLayoutCheck: an optional record of everything drawn that does not read cleanly, so tests and
// `tessel-host --check-layout` can catch cut, wrapped, colliding and stray labels:
//   - TextCut: text drawn into a box it does not fit, cut by the box (clipping, no truncation
//     mode asked for);
//   - TextWrapped: text wrapped to more lines than the box is high (without
//     UXStringDrawingTruncatesLastVisibleLine);
//   - TextOutsideView: text whose ink falls outside the part of the window the view drawing it
//     may draw in (its bounds within its ancestors);
//   - TextsCollide: two different texts of one view's drawing whose ink overlaps or touches
//     (less than kMinimumGap apart);
//   - ViewOutsideSuperview: a view drawn partly outside its superview's bounds;
//   - ControlsOverlap: two visible sibling controls whose frames overlap.
// Text truncated by a truncation mode (head, middle, tail) is not a record.
//
// Off by default. While off, every hook is a single relaxed atomic load; nothing is measured.
// The window's display pass tells the check which view is drawing (beginView / endView, see
// UXViewLayoutCheck in the toolkit); text drawn outside any view's drawing is only checked
// against its own box. Boxes are reported in the drawing view's coordinates. Main-thread
// drawing; the record list itself is guarded, so it may be read from anywhere.

#include "platform/base/UXGeometry.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

struct UXLayoutRecord {
    enum class Kind { TextCut, TextWrapped, TextOutsideView, TextsCollide, ViewOutsideSuperview, ControlsOverlap };
    Kind kind = Kind::TextCut;
    std::string viewClass; // the view that drew it (empty outside a view's drawing)
    std::string text;      // the text; for the view records, a description of the view(s)
    UXRect box{};          // the text's box, or the view's frame, in the view's coordinates

    static const char* kindName(Kind kind);
    // "<view class>: <kind>: \"<text>\" in {{x, y}, {w, h}}"
    std::string description() const;
};

class UXLayoutCheck {
public:
    // Points of slack allowed for anti-aliased ink and fractional frames.
    static constexpr double kTolerance = 0.5;
    // Texts of one view closer than this (in points) collide.
    static constexpr double kMinimumGap = 1.0;

    static bool isEnabled() noexcept { return sEnabled.load(std::memory_order_relaxed); }
    static void setEnabled(bool enabled);

    static void addRecord(UXLayoutRecord record);
    static std::vector<UXLayoutRecord> records();
    // Answers the records so far and forgets them.
    static std::vector<UXLayoutRecord> takeRecords();

    // --- the drawing view (kept as a stack; the display pass draws views one after the other)
    // `allowed` is the part of the view's bounds the view may draw in, in its coordinates; the
    // current context's transform must map the view's coordinates at this point.
    static void beginView(std::string viewClass, UXRect allowed);
    static void endView();
    static std::string currentViewClass();

    // --- hooks of the text drawing; rectangles are in the current user space
    // Text whose ink covers `ink` was drawn.
    static void textDrawn(std::string_view text, UXRect ink);
    // Text did not fit its box (TextCut or TextWrapped).
    static void textDoesNotFit(UXLayoutRecord::Kind kind, std::string_view text, UXRect box);

private:
    static inline std::atomic<bool> sEnabled{false};
};
