#pragma once

// Whether the butterflies of a transform may use the vector lanes (when the
// processor has them) or must stay scalar: the scalar path is what runs
// without them, so tests hold the two against each other.
enum class Butterflies { vectorWhenAvailable, scalar };
