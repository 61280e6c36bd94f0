#pragma once
// The ten figures of the protocol documents, each drawn in English or in Chinese.

#include <QImage>

#include "figure_canvas.h"

namespace orv::fig {

// The left margin of the frame and level figures.
inline constexpr int kLeft = 16;

// Frame figures (frame_figures.cpp).
QImage frameLayout(Lang lang);
QImage checksumExample(Lang lang);
QImage receiveAssembly(Lang lang);
QImage levelReply(Lang lang);

// Sequence charts (sequence_figures.cpp).
QImage connectSequence(Lang lang);
QImage parameterUpload(Lang lang);
QImage recallStore(Lang lang);
QImage unitUpload(Lang lang);
QImage unitDownload(Lang lang);
QImage lockUnlock(Lang lang);

struct FigureEntry {
    const char* stem;  // file name without the language suffix and ".png"
    QImage (*draw)(Lang);
};

// In the order the documents show them.
inline constexpr FigureEntry kFigures[] = {
    {"fig01_frame", frameLayout},          {"fig02_checksum", checksumExample},
    {"fig03_receive", receiveAssembly},    {"fig04_levels", levelReply},
    {"fig05_connect", connectSequence},    {"fig06_parameters", parameterUpload},
    {"fig07_recall_store", recallStore},   {"fig08_unit_upload", unitUpload},
    {"fig09_unit_download", unitDownload}, {"fig10_lock", lockUnlock},
};

}  // namespace orv::fig
