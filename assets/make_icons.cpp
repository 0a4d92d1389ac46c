// make_icons <output-dir>
//
// Writes the pictures that Tessolin ships as PNG files into the folder: the
// palette's tool icons (heat_element.png, cool_element.png,
// none_element.png, 128 x 128) and the application icon at each of its sizes
// (tessolin-<size>.png). scripts/make-icons runs it to remake the committed
// files in assets/icons.

#include "render/icons.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_icons <output-dir>\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "make_icons: cannot create " << folder.string() << ": " << error.message()
                  << '\n';
        return 1;
    }
    std::vector<std::pair<std::string, sf::Image>> pictures;
    pictures.emplace_back("heat_element.png", tessolin::heatIcon());
    pictures.emplace_back("cool_element.png", tessolin::coolIcon());
    pictures.emplace_back("none_element.png", tessolin::noneIcon());
    for (const unsigned size : tessolin::applicationIconSizes) {
        pictures.emplace_back("tessolin-" + std::to_string(size) + ".png",
                              tessolin::applicationIcon(size));
    }
    for (const auto& [file, image] : pictures) {
        const std::string path = (folder / file).string();
        if (!image.saveToFile(path)) {
            std::cerr << "make_icons: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
