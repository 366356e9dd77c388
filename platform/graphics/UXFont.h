#pragma once
// UXFont: a font family, weight and size, resolved through fontconfig. A family the machine lacks
// falls back to the machine's sans-serif face (fontName() still answers the name asked for,
// familyName() the face that draws). Sizes are in points, which are user-space units; a size
// that is not a positive finite number means the default of 12.
//
// Metrics (points): ascender (above the baseline, positive), descender (below, negative), leading,
// lineHeight (ascender − descender + leading), capHeight, xHeight.
//
// Fonts are cheap to make: the family a name resolves to and the metrics of each face and size
// are looked up once per process (thread-safe, bounded), the metrics when first asked for.
//
// Control sizes, defined once here: regular 13, small 11, mini 9 points.
//
// warmUpInBackground() lets a process that is about to show text load the font configuration
// (fontconfig's first use: its files parsed, its caches mapped) on a background thread while it
// does other work; the first font or Pango context made on any other thread waits for that, so
// the configuration is never loaded twice at once. The thread then measures the system face at
// the regular control size in its own Pango context (Pango's font maps are per thread; fontconfig,
// Cairo's faces and the metrics cache are shared and locked), alongside the waiting thread's
// work. What it leaves in the caches is what a first use computes.

#include "platform/base/UXObject.h"
#include "platform/base/UXRef.h"

#include <pango/pango.h>

#include <mutex>
#include <string>
#include <string_view>

enum UXControlSize : int {
    UXControlSizeRegular = 0,
    UXControlSizeSmall = 1,
    UXControlSizeMini = 2,
};

class UXFont : public UXObject {
    UX_CLASS(UXFont, UXObject)
public:
    UXFont() = default;
    ~UXFont() override;
    // The 12-point sans-serif face.
    bool init() override { return init("sans-serif", 12, false); }
    bool init(std::string_view name, double size, bool bold);

    // Never null: an unknown name gives the fallback face. A trailing "-Bold" or " Bold" in the
    // name asks for the bold weight.
    static UXRef<UXFont> fontWithName(std::string_view name, double size);
    static UXRef<UXFont> systemFontOfSize(double size);
    static UXRef<UXFont> boldSystemFontOfSize(double size);
    static UXRef<UXFont> userFontOfSize(double size) { return systemFontOfSize(size); }

    static double systemFontSize();      // 13
    static double smallSystemFontSize(); // 11
    static double labelFontSize();       // 10
    static double systemFontSizeForControlSize(UXControlSize controlSize);

    const std::string& fontName() const { return mName; }
    const std::string& familyName() const { return mFamily; }
    double pointSize() const { return mSize; }
    bool isBold() const { return mBold; }
    // Measured at the first ask (a font that only draws never needs them).
    double ascender() const { return metrics().ascender; }
    double descender() const { return metrics().descender; }
    double leading() const { return metrics().leading; }
    double lineHeight() const { return metrics().ascender - metrics().descender + metrics().leading; }
    double capHeight() const { return metrics().capHeight; }
    double xHeight() const { return metrics().xHeight; }

    // The description Pango lays text out with (owned by the font).
    const PangoFontDescription* pangoFontDescription() const { return mDescription; }
    // A Pango context for measuring and laying out text, shared per thread; unhinted metrics so
    // layouts do not depend on the backing scale.
    static PangoContext* sharedPangoContext();
    // A new context set up as the shared ones are (the caller releases it with g_object_unref).
    static PangoContext* makePangoContext();

    // Starts the warm-up thread (once per process, and only before any font was made; later calls
    // do nothing). The thread ends on its own; the process joins it at exit.
    static void warmUpInBackground();

    UXRef<UXString> description() const override;
    bool isEqual(const UXObject* other) const override;
    size_t hash() const override;

    // Faces and sizes whose metrics the process keeps.
    static constexpr size_t kCachedMetrics = 1024;

private:
    struct Metrics {
        double ascender = 0, descender = 0, leading = 0, capHeight = 0, xHeight = 0;
    };
    static Metrics metricsOf(const std::string& family, double size, bool bold,
                             const PangoFontDescription* description);
    const Metrics& metrics() const;

    std::string mName;
    std::string mFamily;
    double mSize = 12;
    bool mBold = false;
    mutable std::once_flag mMeasured;
    mutable Metrics mMetrics;
    PangoFontDescription* mDescription = nullptr;
};
