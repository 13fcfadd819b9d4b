#pragma once
// The demo scene's animated objects: a bird that flies across the sky (an
// animated GIF, facing its way of travel) and a soft glow with an alpha
// edge (a PNG) that fades in, drifts, fades out and comes back after a
// pause. Both pictures are painted here.
#include <filesystem>
#include <string>

namespace qvdemo {

// Writes bird.gif and glow.png into `dir` and returns the object sections
// (Obj0, Obj1) to append to scene.ini; positions are for a scene of
// `width` x `height` design pixels.
std::string WriteDemoObjects(const std::filesystem::path& dir, int width, int height);

}  // namespace qvdemo
