// Draws the configuration dialog of a saver with its preview running and
// saves what the window shows as a PNG: the README's picture. Needs an X
// display (scripts/dialog-screenshot.sh runs it under Xvfb).
#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "config/FConfig.h"
#include "platform/PngEncoder.h"
#include "platform/fltk/FlCapture.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dialog_shot SAVER OUT.png [PREVIEW_MS]\n");
    return 2;
  }
  const int previewMs = argc > 3 ? std::atoi(argv[3]) : 1500;
  qv::TConfigFormOptions options;
  options.Dialog.ProgramFile = argv[1];
  qv::TfmCOnfig form(options);
  form.Show();
  form.CheckBox1->value(1);
  form.CheckBox1Click();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(previewMs);
  while (std::chrono::steady_clock::now() < end) Fl::wait(0.01);
  qv::Surface32 shot;
  const bool captured = qv::CaptureWindow(form.Window(), shot);
  form.CheckBox1->value(0);
  form.CheckBox1Click();
  if (!captured) {
    std::fprintf(stderr, "dialog_shot: cannot read the window\n");
    return 1;
  }
  qv::PngEncoder::Save(shot, argv[2]);
  form.btnCancelClick();
  return 0;
}
