// Local text to UTF-16 and back through the accessor's handles, 64 to 4096 characters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Memory.h"
#include "core/TextConversion.h"
#include "locale/Converter.h"

namespace {

struct Accessor {
  std::unique_ptr<vesk::locale::Converter> toUnicode;
  std::unique_ptr<vesk::locale::Converter> toLocal;
  CvDPConversionHandles handles{};
  char moduleName[kCvDPModuleNameSize] = {};
  CvDPAccessor record{};

  explicit Accessor(const char* charset)
      : toUnicode(vesk::locale::CreateConverter(vesk::locale::Direction::LocalToUnicode, charset)),
        toLocal(vesk::locale::CreateConverter(vesk::locale::Direction::UnicodeToLocal, charset)) {
    handles = {toUnicode.get(), toLocal.get()};
    record.moduleName = moduleName;
    record.conversionHandles = &handles;
  }
};

// `count` characters of directory-name-like text; with `wide`, one in four needs more than
// one byte locally ("é", "€").
std::u16string MakeText(int64_t count, bool wide) {
  static const std::u16string ascii = u"CN=Printer.OU=Sales.O=Acme.";
  static const std::u16string mixed = u"CN=Pr\u00E9nter.OU=V\u20ACnte.O=Acm\u00E9.";
  const std::u16string& pattern = wide ? mixed : ascii;
  std::u16string text;
  while (static_cast<int64_t>(text.size()) < count) text += pattern;
  text.resize(static_cast<size_t>(count));
  return text;
}

void UnicodeToLocal(benchmark::State& state, const char* charset, bool wide) {
  Accessor accessor(charset);
  const std::u16string text = MakeText(state.range(0), wide);
  char* out = nullptr;
  for (auto _ : state) {
    if (HeyUnicodeToLocal(&accessor.record, text.c_str(), &out) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out);
  }
  MyFree(out);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LocalToUnicode(benchmark::State& state, const char* charset, bool wide) {
  Accessor accessor(charset);
  const std::u16string text = MakeText(state.range(0), wide);
  char* local = nullptr;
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
