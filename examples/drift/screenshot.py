"""Plays the example for a few seconds and saves a picture of it: screenshot.py FILE. It needs Pillow."""

import sys

from kivy.clock import Clock
from kivy.core.window import Window
from kivy.graphics.opengl import GL_RGBA, GL_UNSIGNED_BYTE, glReadPixels
from main import DriftApp
from PIL import Image


def play(dt):
    app.world.state = "play"


def save(dt):
    Window.dispatch("on_draw")
    pixels = glReadPixels(0, 0, Window.width, Window.height, GL_RGBA, GL_UNSIGNED_BYTE)
    picture = Image.frombytes("RGBA", Window.size, pixels).convert("RGB")
    picture.transpose(Image.FLIP_TOP_BOTTOM).save(sys.argv[1], quality=90)
    app.stop()


app = DriftApp()
Window.size = (1100, 660)
Clock.schedule_once(play, 4.5)
Clock.schedule_once(save, 6.5)
app.run()
