# Shared by the X11 and Wayland tests: the scene they show.

# A 320x240 checkerboard scene whose lower half (y >= 120) is water, titled TITLE.
# Usage: checkerboard_scene DIR TITLE ; writes DIR/scene.ini, DIR/picture.png and DIR/mask.png.
checkerboard_scene() {
  local dir=$1
  mkdir -p "$dir"
  /usr/bin/convert -size 320x240 pattern:checkerboard -scale 200% -crop 320x240+0+0 +repage "$dir/picture.png"
  /usr/bin/convert -size 320x240 xc:black -fill '#0000FF' -draw 'rectangle 0,120 319,239' +antialias "$dir/mask.png"
  cat > "$dir/scene.ini" <<INI
[Scene]
Title=$2
Description=Checkerboard with water below
Picture=picture.png
Mask=mask.png
[Wave1]
Amplitude=6
WaveCount=4
Speed=60
Direction=1
HorzRipple=1
VertRipple=1
Perspective=0
Reflection=0
Period=360
Jitter=0
INI
}
