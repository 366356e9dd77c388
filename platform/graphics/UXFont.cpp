#include "platform/graphics/UXFont.h"

#include "platform/base/UXMake.h"
#include "platform/base/UXString.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

constexpr double kDefaultSize = 12;
// Pango keeps sizes in fixed point; far above any interface size, far below its limits.
constexpr double kMaxSize = 4096;
const char* const kSystemFamily = "sans-serif";

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isGenericFamily(std::string_view name)
{
    return sameName(name, "sans-serif") || sameName(name, "sans") || sameName(name, "serif") ||
           sameName(name, "monospace");
}

// The installed family fontconfig picks for a name, and whether that family is the one named
// (any of the face's family names) or merely a substitute.
std::string matchFamily(const std::string& name, bool* exact)
{
    std::string family;
    *exact = false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* value = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            std::string candidate(reinterpret_cast<const char*>(value));
            if (i == 0)
                family = candidate;
            if (sameName(candidate, name)) {
                family = candidate;
                *exact = true;
                break;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

// The families requested names resolved to, for the process.
struct FamilyCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::string> families;
};

FamilyCache& familyCache()
{
    static FamilyCache shared;
    return shared;
}

// The metrics measured per face and size, for the process (a font is made for every label drawn).
struct MetricsKey {
    std::string family;
    double size;
    bool bold;
    bool operator==(const MetricsKey& other) const = default;
};

struct MetricsKeyHash {
    size_t operator()(const MetricsKey& key) const
    {
        return std::hash<std::string>()(key.family) ^ (std::hash<double>()(key.size) << 1) ^ (key.bold ? 0x9e37 : 0);
    }
};

template <class Metrics>
struct MetricsCache {
    std::mutex mutex;
    std::unordered_map<MetricsKey, Metrics, MetricsKeyHash> metrics;
};

template <class Metrics>
MetricsCache<Metrics>& metricsCache()
{
    static MetricsCache<Metrics> shared;
    return shared;
}

// The family that draws a requested name: itself when installed, else the sans-serif face.
std::string resolveFamily(const std::string& requested)
{
    FamilyCache& shared = familyCache();
    std::lock_guard<std::mutex> lock(shared.mutex);
    auto& cache = shared.families;
    auto found = cache.find(requested);
    if (found != cache.end())
        return found->second;
    bool exact = false;
    std::string family = requested.empty() ? std::string() : matchFamily(requested, &exact);
    if (!exact && !isGenericFamily(requested))
        family = matchFamily(kSystemFamily, &exact);
    if (family.empty())
        family = kSystemFamily; // no fontconfig answer at all: let Pango choose
    cache.emplace(requested, family);
    return family;
}

// What Pango lays a face and size out with (the caller frees it).
PangoFontDescription* newDescription(const std::string& family, double size, bool bold)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

double usableSize(double size)
{
    if (!std::isfinite(size) || size <= 0)
        return kDefaultSize;
    return std::min(size, kMaxSize);
}

// The background warm-up: one thread, started at most once. Its first part (the configuration)
// is waited for by the first other thread that needs fonts; its second (the system face) runs
// alongside that thread's own work. The process joins the thread at exit. The warm-up thread
// itself makes fonts without waiting.
class WarmUp {
public:
    // Runs `configuration` and then `alongside` on the thread, unless fonts were used already
    // (then it would gain nothing). `before` runs first on the calling thread.
    void start(const std::function<void()>& before, void (*configuration)(), void (*alongside)())
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStarted || mReady)
            return;
        mStarted = true;
        before();
        mThread = std::thread([this, configuration, alongside] {
            tOnWarmUpThread = true;
            configuration();
            {
                std::lock_guard<std::mutex> ready(mMutex);
                mReady = true;
                mReadyFast.store(true, std::memory_order_release);
            }
            mReadyChanged.notify_all();
            alongside();
        });
    }
    void wait()
    {
        if (tOnWarmUpThread || mReadyFast.load(std::memory_order_acquire))
            return;
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mStarted)
            mReady = true; // too late to start one
        mReadyChanged.wait(lock, [this] { return mReady; });
        mReadyFast.store(true, std::memory_order_release);
    }
    ~WarmUp()
    {
        if (mThread.joinable())
            mThread.join();
    }

private:
    static thread_local bool tOnWarmUpThread;
    std::mutex mMutex;
    std::condition_variable mReadyChanged;
    bool mStarted = false, mReady = false;
    std::atomic<bool> mReadyFast{false};
    std::thread mThread;
};

thread_local bool WarmUp::tOnWarmUpThread = false;

WarmUp& warmUp()
{
    static WarmUp shared;
    return shared;
}

} // namespace

void UXFont::warmUpInBackground()
{
    // The thread touches only these caches of ours (made here first, so they outlive its join at
    // exit) and its own Pango context; no UXObject is made there.
    warmUp().start([] { familyCache(), metricsCache<Metrics>(); },
                   [] {
                       // The configuration and the family the system face resolves to.
                       resolveFamily(kSystemFamily);
                   },
                   [] {
                       // The system face at the regular control size, as UXFont::init sets it up.
                       const std::string family = resolveFamily(kSystemFamily);
                       PangoFontDescription* description = newDescription(family, systemFontSize(), false);
                       metricsOf(family, systemFontSize(), false, description);
                       pango_font_description_free(description);
                   });
}

UXFont::~UXFont()
{
    if (mDescription)
        pango_font_description_free(mDescription);
}

namespace {

// The per-thread Pango context, released when its thread ends.
struct SharedPangoContext {
    PangoContext* context;
    SharedPangoContext()
    {
        warmUp().wait();
        context = UXFont::makePangoContext();
    }
    ~SharedPangoContext() { g_object_unref(context); }
};

} // namespace

PangoContext* UXFont::makePangoContext()
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    return context;
}

PangoContext* UXFont::sharedPangoContext()
{
    thread_local SharedPangoContext shared;
    return shared.context;
}

bool UXFont::init(std::string_view name, double size, bool bold)
{
    warmUp().wait();
    mName = std::string(name);
    std::string family = mName;
    for (std::string_view suffix : {"-Bold", " Bold"}) {
        if (family.size() > suffix.size() && sameName(std::string_view(family).substr(family.size() - suffix.size()), suffix)) {
            family.resize(family.size() - suffix.size());
            bold = true;
        }
    }
    mFamily = resolveFamily(family);
    mSize = usableSize(size);
    mBold = bold;
    mDescription = newDescription(mFamily, mSize, bold);

    return true;
}

const UXFont::Metrics& UXFont::metrics() const
{
    std::call_once(mMeasured, [this] { mMetrics = metricsOf(mFamily, mSize, mBold, mDescription); });
    return mMetrics;
}

UXFont::Metrics UXFont::metricsOf(const std::string& family, double size, bool bold,
                                  const PangoFontDescription* description)
{
    MetricsCache<Metrics>& shared = metricsCache<Metrics>();
    std::mutex& mutex = shared.mutex;
    auto& cache = shared.metrics;
    MetricsKey key{family, size, bold};
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
    }
    Metrics measured;
    PangoFontMetrics* metrics = pango_context_get_metrics(sharedPangoContext(), description, nullptr);
    measured.ascender = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    measured.descender = -pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    double height = pango_font_metrics_get_height(metrics) / double(PANGO_SCALE);
    measured.leading = std::max(0.0, height - (measured.ascender - measured.descender));
    pango_font_metrics_unref(metrics);

    // Cap and x heights from the ink of "H" and "x".
    PangoLayout* layout = pango_layout_new(sharedPangoContext());
    pango_layout_set_font_description(layout, description);
    PangoRectangle ink;
    pango_layout_set_text(layout, "H", -1);
    pango_layout_get_extents(layout, &ink, nullptr);
    measured.capHeight = ink.height / double(PANGO_SCALE);
    pango_layout_set_text(layout, "x", -1);
    pango_layout_get_extents(layout, &ink, nullptr);
    measured.xHeight = ink.height / double(PANGO_SCALE);
    g_object_unref(layout);

    std::lock_guard<std::mutex> lock(mutex);
    if (cache.size() >= kCachedMetrics)
        cache.clear(); // sizes come from a handful of styles; a flood of odd ones starts over
    cache.emplace(std::move(key), measured);
    return measured;
}

UXRef<UXFont> UXFont::fontWithName(std::string_view name, double size)
{
    return UX::make<UXFont>(name, size, false);
}

UXRef<UXFont> UXFont::systemFontOfSize(double size)
{
    return UX::make<UXFont>(kSystemFamily, size > 0 ? size : systemFontSize(), false);
}

UXRef<UXFont> UXFont::boldSystemFontOfSize(double size)
{
    return UX::make<UXFont>(kSystemFamily, size > 0 ? size : systemFontSize(), true);
}

double UXFont::systemFontSize() { return systemFontSizeForControlSize(UXControlSizeRegular); }
double UXFont::smallSystemFontSize() { return systemFontSizeForControlSize(UXControlSizeSmall); }
double UXFont::labelFontSize() { return 10; }

double UXFont::systemFontSizeForControlSize(UXControlSize controlSize)
{
    switch (controlSize) {
    case UXControlSizeSmall: return 11;
    case UXControlSizeMini: return 9;
    case UXControlSizeRegular: break;
    }
    return 13;
}

UXRef<UXString> UXFont::description() const
{
    return UXString::stringWithFormat("%s%s %g pt", mFamily.c_str(), mBold ? " Bold" : "", mSize);
}

bool UXFont::isEqual(const UXObject* other) const
{
    auto* font = dynamic_cast<const UXFont*>(other);
    return font && font->mFamily == mFamily && font->mSize == mSize && font->mBold == mBold;
}

size_t UXFont::hash() const
{
    return std::hash<std::string>()(mFamily) ^ (std::hash<double>()(mSize) << 1) ^ (mBold ? 0x9e37 : 0);
}

// Fontconfig and Pango keep process-wide caches (patterns, font sets, the matcher thread's
// results) that they never free; LeakSanitizer reports them at exit in every program that draws
// text. They are not ours to free, so sanitizer builds are told to ignore leaks made inside those
// libraries. (LeakSanitizer calls this hook when present; other builds never do.)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libpangoft2-1.0.so\n";
}
