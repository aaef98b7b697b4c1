; WAITKEY.COM: asks for a key on standard output, then waits for it from the BIOS keyboard, which no
; headless run ever delivers; ends with errorlevel 0 once a key comes.
org 100h
    mov ah, 40h
    mov bx, 1
    mov cx, msg_len
    mov dx, msg
    int 21h
    xor ax, ax
    int 16h
    mov ax, 4C00h
    int 21h
msg db 'Pulse una tecla', 13, 10
msg_len equ $ - msg
