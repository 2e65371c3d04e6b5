#include "backends/wayland/LayerSurface.h"

#include <gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

namespace calmora::wayland {
namespace {

gboolean OnTick(GtkWidget*, GdkFrameClock*, gpointer self) {
    static_cast<LayerSurface*>(self)->Ticked();
    return G_SOURCE_CONTINUE;
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    static_cast<LayerSurface*>(self)->Paint(cr);
    return TRUE;
}

gboolean OnKey(GtkWidget*, GdkEventKey*, gpointer self) {
    static_cast<LayerSurface*>(self)->Heard(InputKind::Key, 0, 0);
    return TRUE;
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    const int scale = gtk_widget_get_scale_factor(widget);
    static_cast<LayerSurface*>(self)->Heard(InputKind::Button, static_cast<int>(event->x * scale), static_cast<int>(event->y * scale));
    return TRUE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    const int scale = gtk_widget_get_scale_factor(widget);
    static_cast<LayerSurface*>(self)->Heard(InputKind::Motion, static_cast<int>(event->x * scale), static_cast<int>(event->y * scale));
    return TRUE;
}

}  // namespace

LayerSurface::LayerSurface(const WaylandOutput& output, Layer layer, InputHandler input)
    : output_(output), input_(std::move(input)) {
    pixels_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width(), Height());
    // The memory holds real pixels; GTK paints in the output's logical units.
    cairo_surface_set_device_scale(pixels_, output_.Scale, output_.Scale);
    Clear();

    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    window_ = GTK_WIDGET(window);
    gtk_layer_init_for_window(window);
    const bool overlay = layer == Layer::Overlay;
    gtk_layer_set_layer(window, overlay ? GTK_LAYER_SHELL_LAYER_OVERLAY : GTK_LAYER_SHELL_LAYER_BACKGROUND);
    gtk_layer_set_namespace(window, overlay ? "calmora-show" : "calmora-wallpaper");
    gtk_layer_set_monitor(window, output_.Monitor);
    for (const GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT, GTK_LAYER_SHELL_EDGE_TOP,
                                         GTK_LAYER_SHELL_EDGE_BOTTOM}) {
        gtk_layer_set_anchor(window, edge, TRUE);
    }
    // Over the whole output, panels or not; and it moves no other surface aside.
    gtk_layer_set_exclusive_zone(window, -1);
    gtk_layer_set_keyboard_mode(window, overlay ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    gtk_window_set_default_size(window, Width() / output_.Scale, Height() / output_.Scale);

    area_ = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), area_);
    g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
    SetStill(false);
    if (overlay) {
        gtk_widget_add_events(window_, GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK | GDK_POINTER_MOTION_MASK);
        g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);
        g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButton), this);
        g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    }
    gtk_widget_show_all(window_);
}

LayerSurface::~LayerSurface() {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    cairo_surface_destroy(pixels_);
}

uint32_t* LayerSurface::Row(int y) {
    auto* data = cairo_image_surface_get_data(pixels_);
    return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(pixels_));
}

void LayerSurface::Clear() {
    cairo_surface_flush(pixels_);
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(pixels_)) * static_cast<size_t>(Height());
    std::memset(cairo_image_surface_get_data(pixels_), 0, bytes);
    cairo_surface_mark_dirty(pixels_);
}

void LayerSurface::Changed(int left, int top, int width, int height) {
    ticked_ = false;
    ++frames_;
    if (width <= 0 || height <= 0 || area_ == nullptr) return;
    cairo_surface_mark_dirty_rectangle(pixels_, left, top, width, height);
    // GTK damages in logical units: round outwards.
    const int scale = output_.Scale;
    const int x0 = left / scale;
    const int y0 = top / scale;
    const int x1 = (left + width + scale - 1) / scale;
    const int y1 = (top + height + scale - 1) / scale;
    gtk_widget_queue_draw_area(area_, x0, y0, x1 - x0, y1 - y0);
}

void LayerSurface::Paint(cairo_t* cr) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels_, 0, 0);
    cairo_paint(cr);
}

void LayerSurface::SetStill(bool still) {
    if (still && tick_ != 0) {
        gtk_widget_remove_tick_callback(area_, tick_);
        tick_ = 0;
        ticked_ = false;
    } else if (!still && tick_ == 0) {
        tick_ = gtk_widget_add_tick_callback(area_, OnTick, this, nullptr);
    }
}

void LayerSurface::HideCursor(bool hide) {
    GdkWindow* window = gtk_widget_get_window(window_);
    if (window == nullptr) return;
    GdkCursor* cursor = hide ? gdk_cursor_new_from_name(gdk_window_get_display(window), "none") : nullptr;
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
}

void LayerSurface::Hide() {
    if (window_ != nullptr) gtk_widget_hide(window_);
}

int LayerSurface::TakeFrameCount() {
    const int count = frames_;
    frames_ = 0;
    return count;
}

}  // namespace calmora::wayland
