; WRITEF.COM: writes SALIDA.TXT ("escrito" CR LF) into the current directory, prints "hola:" and its
; command tail on standard output, and ends with errorlevel 0 (9 when the file cannot be created).
org 100h
    mov ah, 3Ch             ; create file
    xor cx, cx
    mov dx, fname
    int 21h
    jc failed
    mov bx, ax
    mov ah, 40h             ; write the text
    mov cx, ftext_len
    mov dx, ftext
    int 21h
    mov ah, 3Eh             ; close
    int 21h
    mov ah, 40h             ; "hola:" to standard output
    mov bx, 1
    mov cx, msg_len
    mov dx, msg
    int 21h
    mov ah, 40h             ; the command tail (length at 80h, text at 81h)
    mov bx, 1
    xor cx, cx
    mov cl, [80h]
    mov dx, 81h
    int 21h
    mov ah, 40h
    mov bx, 1
    mov cx, 2
    mov dx, crlf
    int 21h
    mov ax, 4C00h
    int 21h
failed:
    mov ax, 4C09h
    int 21h
fname db 'SALIDA.TXT', 0
ftext db 'escrito', 13, 10
ftext_len equ $ - ftext
msg db 'hola:'
msg_len equ $ - msg
crlf db 13, 10
