#pragma once
// Draws one animated object onto the frame being composed: when the object
// is showing and bears a picture, draws it into its screen rectangle
// (mirrored through FlipSurface when Flipped), stretched with nearest-pixel
// resampling, blended by the kind's rule, clipped to the target. Main thread
// only; call it for every object in list order. A GIF paint that is due is
// not applied here: the frame loop applies the paints once per frame
// (TAnimObjects::ApplyPendingPaints).
#include "objects/uAnimObject.h"
#include "platform/Surface32.h"

namespace qv {

// Gives the screen rectangle drawn into (unclipped), empty when nothing was
// drawn.
Rect DrawAnimObject(TAnimObject& object, Surface32& target);

// The reference form of the same draw (plain per-pixel kernel), for tests.
Rect DrawAnimObjectReference(TAnimObject& object, Surface32& target);

}  // namespace qv
