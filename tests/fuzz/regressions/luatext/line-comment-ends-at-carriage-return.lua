x = 1,--notey
