// The worst blob the sketch and model caps allow (48 balls and 48 sticks,
// at resolution 56 and at 96), beside a bare pass that evaluates every
// primitive at every point of the blob's grid box. The target is a ratio of
// at most 2.

#include "boards/shapes/ModelShapes.h"
#include "BenchMain.h"
#include "ResultLine.h"
#include "MedianTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace vimsel;

namespace {

std::vector<Ball> balls()
{
    std::vector<Ball> list;
    for (int i = 0; i < 48; ++i)
        list.push_back({{float(i % 4) * 2.2f, float((i / 4) % 4) * 2.2f, float(i / 16) * 2.2f}, 1.05f});
    return list;
}

std::vector<Stick> sticks()
{
    std::vector<Stick> list;
    for (int i = 0; i < 48; ++i) {
        const float a = float(i % 6) * 2.2f - 1.1f, b = float(i / 6 % 4) * 2.2f - 1.1f;
        list.push_back(i < 24 ? Stick{{-1.1f, a, b}, {7.7f, a, b}, 0.4f, 0.3f} : Stick{{-1.1f, b, a}, {7.7f, b, a}, 0.3f, 0.4f});
    }
    return list;
}

// Distance to a sphere, or to a rod's axis segment less its mean radius:
// about what one primitive costs, with no union, surface or normals.
float bareDistance(Float3 p, const Ball* ball, const Stick* stick)
{
    if (ball)
        return (p - ball->center).length() - ball->radius;
    const Float3 axis = stick->to - stick->from;
    const float t = std::clamp((p - stick->from).dot(axis) / axis.lengthSquared(), 0.0f, 1.0f);
    return (p - (stick->from + axis * t)).length() - (stick->r1 + stick->r2) / 2;
}

// Every primitive at every point of a grid of `resolution` cells along the
// longest side of the box around them all.
double barePass(int resolution)
{
    const std::vector<Ball> b = balls();
    const std::vector<Stick> s = sticks();
    Float3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const Ball& ball : b) {
        low = Float3::min(low, ball.center - Float3{ball.radius, ball.radius, ball.radius});
        high = Float3::max(high, ball.center + Float3{ball.radius, ball.radius, ball.radius});
    }
    for (const Stick& stick : s) {
        const float r = std::fmax(stick.r1, stick.r2);
        low = Float3::min(low, Float3::min(stick.from, stick.to) - Float3{r, r, r});
        high = Float3::max(high, Float3::max(stick.from, stick.to) + Float3{r, r, r});
    }
    const float cell = (high - low).largest() / float(resolution);
    double sum = 0;
    for (float z = low.z; z <= high.z; z += cell)
        for (float y = low.y; y <= high.y; y += cell)
            for (float x = low.x; x <= high.x; x += cell) {
                for (const Ball& ball : b)
                    sum += bareDistance({x, y, z}, &ball, nullptr);
                for (const Stick& stick : s)
                    sum += bareDistance({x, y, z}, nullptr, &stick);
            }
    return sum;
}

void BM_BarePass(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(barePass(int(state.range(0))));
}
BENCHMARK(BM_BarePass)->Arg(56)->Arg(96)->Unit(benchmark::kMillisecond);

void BM_Blob(benchmark::State& state)
{
    const std::vector<Ball> b = balls();
    const std::vector<Stick> s = sticks();
    for (auto _ : state)
        benchmark::DoNotOptimize(ModelShapes::blob(b, s, 0.2f, int(state.range(0))));
}
BENCHMARK(BM_Blob)->Arg(56)->Arg(96)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        const std::vector<Ball> b = balls();
        const std::vector<Stick> s = sticks();
        for (const int resolution : {56, 96}) {
            std::optional<Mesh> made;
            double sum = 0;
            const double blob = bench::medianMs([&] { made = ModelShapes::blob(b, s, 0.2f, resolution); },
                                                bench::runCount(9));
            const double bare = bench::medianMs([&] { sum = barePass(resolution); }, bench::runCount(9));
            const std::string path = "blob at " + std::to_string(resolution);
            bench::checkWork(path.c_str(), made && !made->indices.empty(), "ours made no mesh");
            bench::checkWork(path.c_str(), std::isfinite(sum) && sum != 0, "the bare pass measured nothing");
            std::printf("blob at %d: %.1f ms, bare pass %.1f ms, ratio %.2f (target <= 2.00)\n", resolution, blob, bare,
                        blob / bare);
            bench::printResult(path.c_str(), blob, bare,
                               bench::Target::ratio(2.0));
        }
    });
}
