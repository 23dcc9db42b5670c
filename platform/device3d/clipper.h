#pragma once
// Sutherland-Hodgman clipping of a convex polygon against one plane, for any vertex kind: the
// clip-space planes of the vertex pipeline and the guard band of the rasteriser.
namespace platform::device3d {

// Keeps the part of `in` (n vertices) where dist(v) >= 0 in `out` and returns its count (at
// most n + 1). New vertices are lerp(a, b, t) at the crossing of each cut edge.
template <typename V, typename Dist, typename Lerp>
int ClipPolygon(const V* in, int n, V* out, Dist dist, Lerp lerp) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const V& a = in[i];
        const V& b = in[(i + 1) % n];
        const float da = dist(a), db = dist(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) out[m++] = lerp(a, b, da / (da - db));
    }
    return m;
}

}  // namespace platform::device3d
