#!/usr/bin/env python3
"""The tail ramps beside the rainbow (display/TailColour.cpp), made here.

Each ramp is 33 colours from black to white whose CIE L* rises evenly (0, 3.125, ... 100), along a path through
CIELAB's a* and b* that gives the ramp its hue; where the path leaves the sRGB gamut its colour is pulled in
toward grey at the same lightness. Prints each ramp and the smallest and largest step of L* between neighbouring
tail values at tails 100, 50 and 10, as the program mixes the colours between anchors.

    python3 tools/tail_ramps.py
"""
import math
def lab_to_srgb(L, a, b):
    fy = (L + 16) / 116; fx = fy + a / 500; fz = fy - b / 200
    def finv(t): return t**3 if t**3 > 216/24389 else (116*t - 16) / (24389/27)
    X = 0.95047 * finv(fx); Y = 1.0 * finv(fy); Z = 1.08883 * finv(fz)
    r = 3.2404542*X - 1.5371385*Y - 0.4985314*Z
    g = -0.9692660*X + 1.8760108*Y + 0.0415560*Z
    bl = 0.0556434*X - 0.2040259*Y + 1.0572252*Z
    def gam(c):
        c = min(max(c, 0.0), 1.0)
        return 12.92*c if c <= 0.0031308 else 1.055*c**(1/2.4) - 0.055
    return tuple(round(255*gam(c)) for c in (r, g, bl))
def srgb_to_L(rgb):
    def lin(c):
        c /= 255
        return c/12.92 if c <= 0.04045 else ((c+0.055)/1.055)**2.4
    r, g, b = (lin(c) for c in rgb)
    Y = 0.2126729*r + 0.7151522*g + 0.0721750*b
    return 116*Y**(1/3) - 16 if Y > 216/24389 else (24389/27)*Y
def in_gamut(L, a, b):
    fy = (L + 16) / 116; fx = fy + a / 500; fz = fy - b / 200
    def finv(t): return t**3 if t**3 > 216/24389 else (116*t - 16) / (24389/27)
    X = 0.95047 * finv(fx); Y = finv(fy); Z = 1.08883 * finv(fz)
    r = 3.2404542*X - 1.5371385*Y - 0.4985314*Z
    g = -0.9692660*X + 1.8760108*Y + 0.0415560*Z
    bl = 0.0556434*X - 0.2040259*Y + 1.0572252*Z
    return all(-1e-4 <= c <= 1+1e-4 for c in (r, g, bl))
def ramp(path, n=33):
    out = []
    for i in range(n):
        t = i / (n - 1)
        L = 100 * t
        a, b = path(t)
        # keep the lightness, shrink the colour until it fits sRGB
        s = 1.0
        while s > 0 and not in_gamut(L, a*s, b*s):
            s -= 0.01
        out.append(lab_to_srgb(L, a*max(s,0), b*max(s,0)))
    return out
def env(t): return min(1.0, 3.2 * t * (1 - t))
R = {
 "cividis": lambda t: ((20 - 30*t) * min(1, 6*t*(1-t)), (-80 + 190*t) * min(1, 6*t*(1-t))),
 "greys": lambda t: (0.0, 0.0),
 "fire": lambda t: ((70 - 30*t) * env(t), (40 + 60*t) * env(t)),
 "ice": lambda t: ((-10 - 15*t) * env(t), (-55 + 25*t) * env(t)),
}
for name, path in R.items():
    r = ramp(path)
    print(name, r)
    # L* per tail step at tail 100 and 50, sRGB interpolation between anchors
    for tail in (100, 50, 10):
        Ls = []
        for v in range(0, tail+1):
            x = v * 1792 // tail
            pos = x * 32 / 1792
            i = min(int(pos), 31); f = pos - i
            c = tuple(round(r[i][k] + (r[i+1][k]-r[i][k])*f) for k in range(3))
            Ls.append(srgb_to_L(c))
        d = [Ls[k+1]-Ls[k] for k in range(tail)]
        print("  tail", tail, "min dL", round(min(d),3), "max", round(max(d),3))
