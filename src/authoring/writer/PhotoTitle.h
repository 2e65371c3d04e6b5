// The title a new scene takes from its photo's file name, as a person would write it:
// "quiet_lake-at-dawn.jpg" gives "Quiet lake at dawn". A camera's own name for the file
// (IMG_1234, DSC01234, PXL_20230514_123456789) says nothing of the picture and gives no title.
#pragma once
#include <string>

namespace calmora {

// `fileName` in UTF-8, with or without folders; the title in Windows-1252 as a scene stores it
// (characters it cannot hold are dropped), empty when nothing is left or the name is a camera's.
std::string TitleFromFileName(const std::string& fileName);

}  // namespace calmora
