// Costs of the font rasteriser: opening a font (fontconfig match plus the
// glyphs made up front), measuring and drawing a typical menu line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "font/font.h"

namespace {

constexpr const char* kLine = "Vantiro - v1.13";

std::shared_ptr<const font::Font> Arial9() {
  font::FontRequest request;  // Arial, 9 pt, regular, 96 dpi
  return font::OpenFont(request);
}

void BM_OpenFontArial9(benchmark::State& state) {
  for (auto _ : state) {
    auto font = Arial9();
    if (!font) {
      state.SkipWithError("Arial 9 pt did not open");
      break;
    }
    benchmark::DoNotOptimize(font.get());
  }
}
BENCHMARK(BM_OpenFontArial9)->Unit(benchmark::kMillisecond);

void BM_MeasureText(benchmark::State& state) {
  auto font = Arial9();
  if (!font) {
    state.SkipWithError("Arial 9 pt did not open");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(font::MeasureText(*font, kLine));
}
BENCHMARK(BM_MeasureText);

void BM_RenderText(benchmark::State& state) {
  auto font = Arial9();
  if (!font) {
    state.SkipWithError("Arial 9 pt did not open");
    return;
  }
  std::vector<std::uint32_t> pixels(256 * 192, 0x102040);
  image::Canvas canvas{pixels.data(), 256, 192, 256};
  for (auto _ : state) {
    font::RenderText(*font, canvas, 40, 90, kLine, 0xFFFFFF);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderText);

}  // namespace
