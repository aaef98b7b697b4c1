; WAITKEY.COM: waits for a key from the BIOS keyboard, which no headless run ever delivers.
org 100h
    xor ax, ax
    int 16h
    mov ax, 4C00h
    int 21h
