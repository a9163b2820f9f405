#include "chartdata.h"

#include <QDateTime>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

QString fieldText(const char *field, int n)
{
    int len = 0;
    while (len < n && field[len] != 0)
        ++len;
    return QString::fromLatin1(field, len);
}

void setFieldText(char *field, int n, const QString &text)
{
    std::memset(field, 0, static_cast<size_t>(n));
    const QByteArray bytes = text.toLatin1();
    std::memcpy(field, bytes.constData(), static_cast<size_t>(qMin(bytes.size(), n - 1)));
}

uint32_t currentSaveTime()
{
    const qint64 s = QDateTime::currentSecsSinceEpoch();
    if (s < 0 || s > 0xFFFFFFFELL)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(s);
}

TX_NO_COVERAGE int32_t countRangeSamples(const ChartSetup &setup, const LineData &line0)
{
    const int n = qBound(0, line0.count, kMaxSamples);
    int32_t c = 0;
    for (int k = 0; k < n; ++k)
        if (line0.time[k] >= setup.rangeBegin && line0.time[k] <= setup.rangeEnd)
            ++c;
    return c;
}

bool hasLimitsBlock(const ChartSetup &setup)
{
    LimitsBlock b;
    std::memcpy(&b, setup.limits, sizeof b);
    return std::memcmp(b.tag, kLimitsTag, 4) == 0 && b.version == kLimitsVersion;
}

LineLimits lineLimits(const ChartSetup &setup, int i)
{
    LineLimits l;
    if (i < 0 || i >= kLineCount || !hasLimitsBlock(setup))
        return l;
    LimitsBlock b;
    std::memcpy(&b, setup.limits, sizeof b);
    // A limit that is not a number cannot be compared with: it counts as off.
    l.hasLower = (b.lineFlags[i] & kLimitLower) && std::isfinite(b.lower[i]);
    l.hasUpper = (b.lineFlags[i] & kLimitUpper) && std::isfinite(b.upper[i]);
    l.lower = l.hasLower ? b.lower[i] : 0.0;
    l.upper = l.hasUpper ? b.upper[i] : 0.0;
    l.delayMinutes = l.any() ? b.delayMinutes[i] : 0;
    return l;
}

void setLineLimits(ChartSetup &setup, int i, const LineLimits &limits)
{
    if (i < 0 || i >= kLineCount)
        return;
    LimitsBlock b;
    if (hasLimitsBlock(setup)) {
        std::memcpy(&b, setup.limits, sizeof b);
    } else {
        if (!limits.any())
            return; // nothing to keep: a foreign block stays as it is
        std::memset(&b, 0, sizeof b);
        std::memcpy(b.tag, kLimitsTag, 4);
        b.version = kLimitsVersion;
    }
    b.lineFlags[i]
        = static_cast<uint8_t>((limits.hasLower ? kLimitLower : 0) | (limits.hasUpper ? kLimitUpper : 0));
    b.lower[i] = limits.hasLower ? limits.lower : 0.0;
    b.upper[i] = limits.hasUpper ? limits.upper : 0.0;
    b.delayMinutes[i] = limits.any() ? limits.delayMinutes : 0;
    bool any = false;
    for (int k = 0; k < kLineCount; ++k)
        any = any || b.lineFlags[k] != 0;
    if (!any)
        std::memset(&b, 0, sizeof b);
    std::memcpy(setup.limits, &b, sizeof b);
}

static const uint32_t kDefaultColors[kLineCount]
    = { 0xff0088cc, 0xffcc8800, 0xff00aa00, 0xff4444cc, 0xffcc4400, 0xff448866, 0xff0000cc, 0xffcc0000,
          0xff00cc00, 0xff0000cc, 0xffcc44cc, 0xff000044, 0xff664400, 0xff004466, 0xff440066, 0xff440000 };

void ChartData::initSetup(ChartSetup &s)
{
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.magic, "0001", 4);
    s.saveTime = currentSaveTime();
    s.flags = kFlagTitle;
    s.legendPos = 3;
    s.chartType = 1;
    for (int i = 0; i < kLineCount; ++i) {
        s.lineFlags[i] = i < 3 ? 3 : (i < 6 ? 7 : 1);
        s.lineColor[i] = kDefaultColors[i];
        s.lineWidth[i] = 1;
    }
}

// Buffers come straight from the system as zero pages: nothing is written until
// a page is used, so a document's mostly empty buffers cost no time. (calloc would
// do this only for the first document: once glibc has seen large blocks freed, it
// serves the next ones from its heap and zero-fills all 68.5 MiB.)
// A sample buffer's times and values lie on 2 MiB boundaries with a hint for
// large pages: a full line is then four page faults, not a thousand. The
// kernel zeroes those pages; nothing here touches them.
#ifdef Q_OS_UNIX
static constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
static constexpr size_t kHead = offsetof(LineData, time); // count and reserved: before the large pages

static uintptr_t pageSize()
{
    static const uintptr_t size = uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}
#endif

static void *zeroPages(size_t bytes)
{
#ifdef Q_OS_UNIX
    if (bytes < 2 * kLargePage) {
        void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    // Map enough to place the block so that its bytes from kHead on start a
    // large page, then give back what lies around it.
    const uintptr_t page = pageSize();
    const size_t mapped = bytes + kLargePage + page;
    void *m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(m);
    const uintptr_t large = (base + kHead + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t block = large - kHead;
    const uintptr_t first = block & ~(page - 1);
    const uintptr_t last = (block + bytes + page - 1) & ~(page - 1);
    if (first > base)
        munmap(m, first - base);
    if (base + mapped > last)
        munmap(reinterpret_cast<void *>(last), base + mapped - last);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void *>(large), (bytes - kHead) & ~(kLargePage - 1), MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void *>(block);
#else
    void *p = std::calloc(1, bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
#endif
}

static void freePages(void *p, size_t bytes)
{
    if (!p)
        return;
#ifdef Q_OS_UNIX
    const uintptr_t page = pageSize();
    const auto at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t first = at & ~(page - 1);
    munmap(reinterpret_cast<void *>(first), ((at + bytes + page - 1) & ~(page - 1)) - first);
#else
    Q_UNUSED(bytes);
    std::free(p);
#endif
}

template <typename T> static T *zeroAlloc()
{
    return static_cast<T *>(zeroPages(sizeof(T)));
}
template <typename T> static void release(T *p)
{
    freePages(p, sizeof(T));
}

ChartData::ChartData()
{
    initSetup(setup);
    for (auto &l : lineData)
        l = zeroAlloc<LineData>();
    workLine = zeroAlloc<LineData>();
    stateLog = zeroAlloc<StateLog>();
    workState = zeroAlloc<StateLog>();
    parameters = zeroAlloc<ParameterBlock>();
}

ChartData::~ChartData()
{
    for (auto *l : lineData)
        release(l);
    release(workLine);
    release(stateLog);
    release(workState);
    release(parameters);
}
