#include "render/grid_texture.hpp"

#include "render/scaled_drawing.hpp"
#include "render/sfml_compat.hpp"

#include <array>

namespace tessolin {

namespace {

// The quad's texture coordinates are the grid's own pixel coordinates. SFML
// sets the texture matrix to turn pixels of the bound texture into texture
// coordinates; its scale is the size of one texel, and so of one cell.
const char* const vertexShader = R"(
#version 110
varying vec2 pixel;
varying vec2 texel;
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    pixel = gl_MultiTexCoord0.xy;
    texel = (gl_TextureMatrix[0] * vec4(1.0, 1.0, 0.0, 0.0)).xy;
}
)";

// Each fragment lies at a window pixel's centre, given in grid units. It is a
// gap where that centre lies in a gap, and also where the next pixel's centre
// lies in the next cell: at less than one pixel per unit a gap is narrower
// than a pixel and would otherwise vanish between some cells. At one pixel
// per unit every centre lies half a pixel away from any cell or gap edge, so
// the float arithmetic cannot put it on the wrong side. The texture is
// sampled at the middle of the cell's texel.
const char* const fragmentShader = R"(
#version 110
uniform sampler2D cells;
uniform float pitch;
uniform float cellSize;
uniform vec2 unitsPerPixel;
varying vec2 pixel;
varying vec2 texel;
void main() {
    vec2 cell = floor(pixel / pitch);
    vec2 inCell = pixel - cell * pitch;
    if (inCell.x >= cellSize || inCell.y >= cellSize ||
        inCell.x + unitsPerPixel.x >= pitch || inCell.y + unitsPerPixel.y >= pitch) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        gl_FragColor = texture2D(cells, (cell + 0.5) * texel);
    }
}
)";

}  // namespace

bool GridTexture::shaderReady() {
    if (shaderState_ == ShaderState::Untried) {
        const bool built = sf::Shader::isAvailable() &&
                           shader_.loadFromMemory(vertexShader, fragmentShader);
        shaderState_ = built ? ShaderState::Ready : ShaderState::Failed;
        if (built) shader_.setUniform("cells", sf::Shader::CurrentTexture);
    }
    return shaderState_ == ShaderState::Ready;
}

bool GridTexture::upload(const std::vector<Rgba>& colours, const GridGeometry& geometry) {
    if (geometry.columns <= 0 || geometry.rows <= 0 || geometry.cellSize <= 0 ||
        geometry.cellGap < 0) {
        return false;
    }
    const auto columns = static_cast<unsigned>(geometry.columns);
    const auto rows = static_cast<unsigned>(geometry.rows);
    if (colours.size() != std::size_t{columns} * rows || !shaderReady()) return false;
    if (texture_.getSize() != sf::Vector2u{columns, rows} &&
        !sfc::createTexture(texture_, columns, rows)) {
        return false;
    }
    // A colour is its four bytes, red, green, blue and alpha: the texel.
    static_assert(sizeof(Rgba) == 4);
    texture_.update(reinterpret_cast<const std::uint8_t*>(colours.data()));

    shader_.setUniform("pitch", static_cast<float>(geometry.pitch()));
    shader_.setUniform("cellSize", static_cast<float>(geometry.cellSize));
    width_ = static_cast<float>(geometry.columns * geometry.pitch());
    height_ = static_cast<float>(geometry.rows * geometry.pitch());
    return true;
}

void GridTexture::draw(sf::RenderTarget& target) {
    if (width_ <= 0.0f) return;  // nothing uploaded yet
    const sf::Vector2f scale = pixelsPerUnit(target);
    shader_.setUniform("unitsPerPixel", sf::Glsl::Vec2(1.0f / scale.x, 1.0f / scale.y));
    // The whole grid, gaps included, as one quad.
    std::array<sf::Vertex, 4> quad;
    const std::array<sf::Vector2f, 4> corners{
        {{0.0f, 0.0f}, {width_, 0.0f}, {0.0f, height_}, {width_, height_}}};
    for (std::size_t i = 0; i < quad.size(); ++i) {
        quad[i].position = corners[i];
        quad[i].texCoords = corners[i];
    }
    // The shader's colours are opaque: no blending needed.
    sf::RenderStates states(sf::BlendNone);
    states.texture = &texture_;
    states.shader = &shader_;
    target.draw(quad.data(), quad.size(), sf::PrimitiveType::TriangleStrip, states);
}

}  // namespace tessolin
