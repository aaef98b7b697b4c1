; EXIT3.COM: ends at once with errorlevel 3.
org 100h
    mov ax, 4C03h
    int 21h
