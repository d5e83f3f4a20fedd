#pragma once

#include <QImage>
#include <QRgb>

#include <string>
#include <vector>

// Every picture the generator writes, by resource name, as it is committed: reduced to
// 256 colours or fewer with the colours others rely on kept exactly.
namespace display::generator {

struct GeneratedPicture {
    std::string name;
    QImage picture;
};

std::vector<GeneratedPicture> generatedPictures();

} // namespace display::generator
