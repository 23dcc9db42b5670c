/*
 * Stores the one pipeline pointer, without owning it, for callers to fetch.
 */
#include "render/viewport/render_links.h"

namespace {

TransformPipeline* pipeline = nullptr;

}  // namespace

void SetTransformPipeline(TransformPipeline* p) { pipeline = p; }
TransformPipeline* CurrentTransformPipeline() { return pipeline; }
