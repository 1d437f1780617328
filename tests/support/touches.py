"""Touches that enter Kivy where a real device's do, so the window dispatches them and grabs work."""

from itertools import count

from kivy.base import EventLoop
from kivy.input.motionevent import MotionEvent


class Finger(MotionEvent):
    """Goes down at a point of the window as it is made. Lift it before the test ends."""

    numbers = count()

    def __init__(self, x, y):
        MotionEvent.__init__(self, "test", next(self.numbers), (x, y))
        self.is_touch, self.type_id, self.profile = True, "touch", ["pos"]
        EventLoop.post_dispatch_input("begin", self)

    def depack(self, point):
        self.sx, self.sy = point
        MotionEvent.depack(self, point)

    def scale_for_screen(self, *args, **kwargs):
        # The points are pixels already. The two hosts would scale a fraction of the window a little differently.
        MotionEvent.scale_for_screen(self, *args, **kwargs)
        self.x, self.y = self.pos = (self.sx, self.sy)
        self.px, self.py, self.ox, self.oy = self.psx, self.psy, self.osx, self.osy
        self.dx, self.dy = self.x - self.px, self.y - self.py

    def drag_to(self, x, y):
        self.move((x, y))
        EventLoop.post_dispatch_input("update", self)
        return self

    def lift(self):
        EventLoop.post_dispatch_input("end", self)
