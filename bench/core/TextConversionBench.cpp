// Local text to UTF-16 and back through the accessor's handles, 64 to 4096 characters.
#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/TextConversion.h"
#include "locale/Converter.h"
#include "support/Scaling.h"

namespace {

// The record points at moduleName and handles inside this same object, so an Accessor must stay
// where it was built: a moved one would carry a record that still points into the old object.
struct Accessor {
  std::unique_ptr<vesk::locale::Converter> toUnicode;
  std::unique_ptr<vesk::locale::Converter> toLocal;
  CvDPConversionHandles handles{};
  char moduleName[kCvDPModuleNameSize] = {};
  CvDPAccessor record{};

  explicit Accessor(const char* charset)
      : toUnicode(vesk::locale::CreateConverter(vesk::locale::Direction::LocalToUnicode, charset)),
        toLocal(vesk::locale::CreateConverter(vesk::locale::Direction::UnicodeToLocal, charset)) {
    // The handles only borrow the converters, which the two unique_ptrs own. They are filled by
    // position, to-Unicode first.
    handles = {toUnicode.get(), toLocal.get()};
    record.moduleName = moduleName;
    record.conversionHandles = &handles;
  }
};

// `count` characters of directory-name-like text; with `wide`, one in four needs more than
// one byte locally ("é", "€").
std::u16string MakeText(int64_t count, bool wide) {
  // Both patterns are 27 characters long, so the plain and the mixed text repeat at the same
  // places.
  static const std::u16string ascii = u"CN=Printer.OU=Sales.O=Acme.";
  static const std::u16string mixed = u"CN=Pr\u00E9nter.OU=V\u20ACnte.O=Acm\u00E9.";
  const std::u16string& pattern = wide ? mixed : ascii;
  std::u16string text;
  while (static_cast<int64_t>(text.size()) < count) text += pattern;
  // Whole patterns overshoot the count: for 64 the loop stops at 81 and this cuts back to 64. No
  // character here needs a surrogate pair, so the cut cannot split one.
  text.resize(static_cast<size_t>(count));
  return text;
}

// The same out goes back into each call and is freed once after the loop, so this relies on the
// call dealing with the block that out already holds.
void UnicodeToLocal(benchmark::State& state, const char* charset, bool wide) {
  Accessor accessor(charset);
  const std::u16string text = MakeText(state.range(0), wide);
  char* out = nullptr;
  for (auto _ : state) {
    if (HeyUnicodeToLocal(&accessor.record, text.c_str(), &out) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out);
  }
  MyFree(out);
  // Items are UTF-16 units, not local bytes, so rates of different charsets compare directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LocalToUnicode(benchmark::State& state, const char* charset, bool wide) {
  Accessor accessor(charset);
  const std::u16string text = MakeText(state.range(0), wide);
  char* local = nullptr;
  // The local text is made once, ahead of the loop, so that only the way back to UTF-16 is timed.
  HeyUnicodeToLocal(&accessor.record, text.c_str(), &local);
  char16_t* out = nullptr;
  for (auto _ : state) {
    if (HeyLocalToUnicode(&accessor.record, &out, local, kHeyConvertAsIs) != 0) {
      state.SkipWithError("failed");
    }
    benchmark::DoNotOptimize(out);
  }
  MyFree(out);
  MyFree(local);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One raw ICU converter of `charset` with the same substitution as the handles.
struct RawConverter {
  // Owned by this object; copying a RawConverter would close the same converter twice.
  UConverter* cnv = nullptr;
  explicit RawConverter(const char* charset) {
    UErrorCode err = U_ZERO_ERROR;
    cnv = ucnv_open(charset, &err);
    // ICU calls do nothing when err already holds a failure, so a failed open passes through here
    // with cnv still null.
    ucnv_setSubstString(cnv, u"_", 1, &err);
  }
  // ucnv_close accepts null, so this also holds after a failed open.
  ~RawConverter() { ucnv_close(cnv); }
};

// Both sides repeat the conversion this often per sample, so the ratio compares equal work and the
// timer's own cost is spread over 200 calls.
constexpr int kRounds = 200;

// Each conversion against one ucnv call of the same text into a buffer made beforehand;
// bounded by 1.5x at 64 characters and 1.2x from 1,024.
void UnicodeToLocalVsIcu(benchmark::State& state, const char* charset, bool wide) {
  Accessor accessor(charset);
  RawConverter raw(charset);
  const std::u16string text = MakeText(state.range(0), wide);
  // UTF-8 needs at most three bytes for one UTF-16 unit, so four leave room to spare; 64
  // characters get 257 bytes, the last for the terminator.
  std::vector<char> buffer(text.size() * 4 + 1);
  char* out = nullptr;
  vesk::bench::MeasureRatio(
      state,
      [&] {
        return vesk::bench::Seconds([&] {
          for (int i = 0; i < kRounds; ++i) {
            if (HeyUnicodeToLocal(&accessor.record, text.c_str(), &out) != 0) {
              state.SkipWithError("failed");
            }
            benchmark::DoNotOptimize(out);
          }
        });
      },
      [&] {
        return vesk::bench::Seconds([&] {
          for (int i = 0; i < kRounds; ++i) {
            // Reset for each round: a failure left in err would make the later calls return at
            // once and ICU look faster than it is.
            UErrorCode err = U_ZERO_ERROR;
            benchmark::DoNotOptimize(ucnv_fromUChars(raw.cnv, buffer.data(),
                                                     static_cast<int32_t>(buffer.size()),
                                                     text.data(),
                                                     static_cast<int32_t>(text.size()), &err));
          }
        });
      },
      state.range(0) >= 1024 ? 1.2 : 1.5);
  MyFree(out);
}

void LocalToUnicodeVsIcu(benchmark::State& state, const char* charset, bool wide) {
  Accessor accessor(charset);
  RawConverter raw(charset);
  const std::u16string text = MakeText(state.range(0), wide);
  char* local = nullptr;
  HeyUnicodeToLocal(&accessor.record, text.c_str(), &local);
  // The length is taken once, outside the timing. ICU is then handed it, while the library call
  // gets only the pointer.
  const std::string localText = local;
  // One unit per byte is enough in both charsets: é is two bytes in UTF-8 and becomes one unit,
  // and a four-byte sequence becomes two.
  std::vector<char16_t> buffer(localText.size() + 1);
  char16_t* out = nullptr;
  vesk::bench::MeasureRatio(
      state,
      [&] {
        return vesk::bench::Seconds([&] {
          for (int i = 0; i < kRounds; ++i) {
            if (HeyLocalToUnicode(&accessor.record, &out, local, kHeyConvertAsIs) != 0) {
              state.SkipWithError("failed");
            }
            benchmark::DoNotOptimize(out);
          }
        });
      },
      [&] {
        return vesk::bench::Seconds([&] {
          for (int i = 0; i < kRounds; ++i) {
            UErrorCode err = U_ZERO_ERROR;
            benchmark::DoNotOptimize(ucnv_toUChars(raw.cnv, buffer.data(),
                                                   static_cast<int32_t>(buffer.size()),
                                                   localText.data(),
                                                   static_cast<int32_t>(localText.size()), &err));
          }
        });
      },
      state.range(0) >= 1024 ? 1.2 : 1.5);
  MyFree(out);
  MyFree(local);
}

// With UseManualTime the report takes the time set by hand instead of the clock around the loop,
// and Iterations(15) fixes the number of passes.
BENCHMARK_CAPTURE(UnicodeToLocalVsIcu, utf8_mixed, "UTF-8", true)
    ->Arg(64)->Arg(1024)->Arg(4096)->Iterations(15)->UseManualTime();
// windows-1252 holds é and € in one byte each, where UTF-8 takes two and three, so the local text
// here has as many bytes as characters.
BENCHMARK_CAPTURE(UnicodeToLocalVsIcu, cp1252_mixed, "windows-1252", true)
    ->Arg(64)->Arg(1024)->Arg(4096)->Iterations(15)->UseManualTime();
BENCHMARK_CAPTURE(LocalToUnicodeVsIcu, utf8_mixed, "UTF-8", true)
    ->Arg(64)->Arg(1024)->Arg(4096)->Iterations(15)->UseManualTime();
BENCHMARK_CAPTURE(LocalToUnicodeVsIcu, cp1252_mixed, "windows-1252", true)
    ->Arg(64)->Arg(1024)->Arg(4096)->Iterations(15)->UseManualTime();

// The multiplier of 4 gives the sizes 64, 256, 1,024 and 4,096.
BENCHMARK_CAPTURE(UnicodeToLocal, utf8_ascii, "UTF-8", false)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK_CAPTURE(UnicodeToLocal, utf8_mixed, "UTF-8", true)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK_CAPTURE(UnicodeToLocal, cp1252_mixed, "windows-1252", true)
    ->RangeMultiplier(4)
    ->Range(64, 4096);
BENCHMARK_CAPTURE(LocalToUnicode, utf8_ascii, "UTF-8", false)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK_CAPTURE(LocalToUnicode, utf8_mixed, "UTF-8", true)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK_CAPTURE(LocalToUnicode, cp1252_mixed, "windows-1252", true)
    ->RangeMultiplier(4)
    ->Range(64, 4096);

}  // namespace
