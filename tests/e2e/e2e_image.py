"""Pictures for the end-to-end tests: the grid's colours and geometry as the
program draws them, read from screenshots, which are RGB images of Pillow
(Debian: python3-pil).
"""

# Material colours of the grid, and the palette swatches that share them.
MATERIALS = {
    "air": (25, 25, 25),
    "sand": (255, 255, 0),
    "rock": (128, 128, 128),
    "water": (0, 128, 255),
    "ice": (161, 236, 255),
    "steam": (200, 200, 200),
    "lava": (255, 115, 0),
    "molten glass": (255, 188, 79),
    "glass": (207, 255, 245),
}
COLOUR_NAMES = {colour: name for name, colour in MATERIALS.items()}
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
TEMPERATURE_20 = (5, 0, 255)  # the temperature map's colour of 20 degrees

# Grid geometry in window pixels: 50 x 50 squares of 10 x 10 at (11x, 11y).
COLUMNS = ROWS = 50
CELL = 10
PITCH = 11
GRID_PIXELS = COLUMNS * PITCH  # 550

# The palette column: six 32 x 32 items, 40 apart, 40 pixels left of the right
# edge, centred vertically; a 3-pixel white ring outside the selected one.
ITEM = 32
ITEM_PITCH = 40
RING = 3
PALETTE_ORDER = ["sand", "rock", "water", "heat", "cool", "none"]
ICON_FILES = {"heat": "heat_element.png", "cool": "cool_element.png", "none": "none_element.png"}

# Status text: size 15 from (470, 5), overlapping the grid's top-right corner.
# Readout: size 15 from (550, 490), over the palette column's foot.
STATUS_BOX = (470, 0, 650, 90)
READOUT_BOX = (550, 488, 650, 550)


def pixels(image, box):
    """Yields (x, y, colour) for left <= x < right, top <= y < bottom of a box
    (left, top, right, bottom), clipped to the image."""
    left, top, right, bottom = box
    data = image.load()
    for y in range(max(top, 0), min(bottom, image.height)):
        for x in range(max(left, 0), min(right, image.width)):
            yield x, y, data[x, y]


def over_black(rgba):
    """The colour that an RGBA pixel gives when blended onto black."""
    r, g, b, a = rgba
    return (r * a // 255, g * a // 255, b * a // 255)


# --- the grid ------------------------------------------------------------------

def in_box(x, y, box):
    left, top, right, bottom = box
    return left <= x < right and top <= y < bottom


def cell_box(cx, cy):
    return (cx * PITCH, cy * PITCH, cx * PITCH + CELL, cy * PITCH + CELL)


def boxes_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def masked_cell(cx, cy):
    """Cells that the status text may cover; their colour is not read."""
    return boxes_meet(cell_box(cx, cy), STATUS_BOX)


def read_grid(image, colours=COLOUR_NAMES):
    """The grid as grid[x][y]: the name of each cell's colour, None for a masked
    cell, or the raw colour for one that matches no name."""
    grid = []
    for cx in range(COLUMNS):
        column = []
        for cy in range(ROWS):
            if masked_cell(cx, cy):
                column.append(None)
                continue
            colour = image.getpixel((cx * PITCH + CELL // 2, cy * PITCH + CELL // 2))
            column.append(colours.get(colour, colour))
        grid.append(column)
    return grid


def cells_of(grid, name):
    return {(x, y) for x in range(COLUMNS) for y in range(ROWS) if grid[x][y] == name}


def odd_cells(grid, names=MATERIALS):
    """Cells whose colour is none of the given names (masked cells excepted)."""
    return {(x, y): grid[x][y] for x in range(COLUMNS) for y in range(ROWS)
            if grid[x][y] is not None and grid[x][y] not in names}


def grid_faults(image, colour, cells=None, ignore=(), limit=5):
    """Pixels of the 550 x 550 grid area that break the picture of every cell
    filled with one colour (or the colour that `cells` gives a cell) and black
    gaps, outside the status text and the pixels to ignore; at most `limit`."""
    cells = cells or {}
    faults = []
    for x, y, c in pixels(image, (0, 0, GRID_PIXELS, GRID_PIXELS)):
        if in_box(x, y, STATUS_BOX) or (x, y) in ignore:
            continue
        gap = x % PITCH == CELL or y % PITCH == CELL
        want = BLACK if gap else cells.get((x // PITCH, y // PITCH), colour)
        if c != want:
            faults.append("pixel (%d, %d) is %s, not %s" % (x, y, c, want))
            if len(faults) >= limit:
                break
    return faults


def ink_rows(image, box, threshold=100):
    """Rows of a box that hold bright text pixels, grouped into (first, last) runs."""
    left, top, right, bottom = box
    runs = []
    for y in range(top, min(bottom, image.height)):
        lit = any(min(c) >= threshold for _, _, c in pixels(image, (left, y, right, y + 1)))
        if lit:
            if runs and runs[-1][1] == y - 1:
                runs[-1][1] = y
            else:
                runs.append([y, y])
    return [tuple(r) for r in runs]


def ink_width(image, box, threshold=100):
    """Columns from the box's left edge to its rightmost bright pixel."""
    right_most = None
    for x, _, c in pixels(image, box):
        if min(c) >= threshold and (right_most is None or x > right_most):
            right_most = x
    return 0 if right_most is None else right_most - box[0] + 1
