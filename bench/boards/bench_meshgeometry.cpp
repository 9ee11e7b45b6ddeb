// Handing a large mesh to Qt Quick 3D (MeshGeometry::setMesh), beside a
// memcpy of the same bytes into new buffers, as a hand-over needs. The
// target is a ratio of at most 1.5.

#include "boards/shapes/MeshGeometry.h"
#include "boards/shapes/ModelShapes.h"
#include "MedianTime.h"
#include "BenchMain.h"
#include "ResultLine.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

using namespace vimsel;

namespace {

// Hands one spring mesh to copyBytes and to MeshGeometry::setMesh, first under Google Benchmark
// and then in two median timings, which give the reported ratio. Both sides read the same static
// mesh. What the last run of each left behind is compared by size before the result goes out.
const Mesh& largeMesh()
{
    static const Mesh mesh = *ModelShapes::spring(1, 40, 20, 0.1f);
    return mesh;
}

// Puts all positions first and all normals after them, 12 bytes each, so 1000 vertices take 24,000
// bytes with the normals starting at byte 12,000. The mesh must have as many normals as positions.
// The buffers can start uninitialized because the three copies fill every byte.
void copyBytes(const Mesh& mesh, QByteArray& vertices, QByteArray& indices)
{
    const std::size_t count = mesh.positions.size();
    vertices = QByteArray(qsizetype(count * 24), Qt::Uninitialized);
    indices = QByteArray(qsizetype(mesh.indices.size() * 4), Qt::Uninitialized);
    std::memcpy(vertices.data(), mesh.positions.data(), count * 12);
    std::memcpy(vertices.data() + count * 12, mesh.normals.data(), count * 12);
    std::memcpy(indices.data(), mesh.indices.data(), mesh.indices.size() * 4);
}

void BM_Memcpy(benchmark::State& state)
{
    QByteArray vertices, indices;
    for (auto _ : state) {
        copyBytes(largeMesh(), vertices, indices);
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_MeshGeometry(benchmark::State& state)
{
    // Made outside the loop, so its construction is not timed and each pass refills the same
    // object.
    MeshGeometry geometry;
    for (auto _ : state)
        geometry.setMesh(largeMesh());
}
BENCHMARK(BM_MeshGeometry)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt takes its own options out of argc and argv here, before the benchmark setup gets the
    // rest.
    QGuiApplication app(argc, argv);
    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QByteArray vertices, indices;
    MeshGeometry geometry;
    const double copy = bench::medianMs([&] { copyBytes(largeMesh(), vertices, indices); }, bench::runCount(51));
    const double fill = bench::medianMs([&] { geometry.setMesh(largeMesh()); }, bench::runCount(51));
    constexpr const char* path = "mesh hand-over to Qt Quick 3D";
    // Both hand over the mesh's bytes whole.
    bench::checkWork(path, !vertices.isEmpty() && geometry.vertexData().size() == vertices.size()
                               && geometry.indexData().size() == indices.size(),
                     "the geometry holds other bytes than the mesh's");
    std::printf("MeshGeometry %.3f ms for %zu vertices, memcpy %.3f ms, ratio %.2f (target <= 1.50)\n", fill,
                largeMesh().positions.size(), copy, fill / copy);
    bench::printResult(path, fill, copy, bench::Target::ratio(1.5));
    return 0;
}
