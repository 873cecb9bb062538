def main(out, only=None):
    pass
