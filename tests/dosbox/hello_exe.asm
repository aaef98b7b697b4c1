; HELLO.EXE: a DOS program in the "MZ" format (header, one code segment, a stack), so the interpreter
; must recognise it by its header. Prints "hola exe" and ends with errorlevel 5.
bits 16
org 0
header:
    db 'MZ'
    dw file_size % 512          ; bytes in the last page
    dw (file_size + 511) / 512  ; pages
    dw 0                        ; relocations
    dw header_size / 16         ; header size in paragraphs
    dw 0                        ; minimum extra paragraphs
    dw 0FFFFh                   ; maximum extra paragraphs
    dw 0                        ; initial SS (relative)
    dw image_size + 256         ; initial SP
    dw 0                        ; checksum
    dw 0                        ; initial IP
    dw 0                        ; initial CS (relative)
    dw 28                       ; relocation table offset
    dw 0                        ; overlay
    times 32 - ($ - $$) db 0
header_size equ $ - header

section code vstart=0 follows=.text
code_start:
    push cs
    pop ds
    mov ah, 40h
    mov bx, 1
    mov cx, msg_len
    mov dx, msg
    int 21h
    mov ax, 4C05h
    int 21h
msg db 'hola exe', 13, 10
msg_len equ $ - msg
image_size equ $ - code_start
file_size equ header_size + image_size
