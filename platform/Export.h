#pragma once
// Marks the C API and the exported classes of the SDK library; everything else stays hidden.
#define QM_EXPORT __attribute__((visibility("default")))
#define QM_CAPI extern "C" QM_EXPORT
