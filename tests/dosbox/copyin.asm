; COPYIN.COM: copies its standard input to its standard output until the end of the input, then ends
; with errorlevel 0.
org 100h
again:
    mov ah, 3Fh             ; read from standard input
    xor bx, bx
    mov cx, 128
    mov dx, buffer
    int 21h
    jc done
    or ax, ax
    jz done
    mov cx, ax
    mov ah, 40h             ; write what was read to standard output
    mov bx, 1
    mov dx, buffer
    int 21h
    jmp again
done:
    mov ax, 4C00h
    int 21h
buffer:
